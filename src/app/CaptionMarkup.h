#pragma once

#include <QString>

namespace CaptionMarkup
{
    /**
     * Turns a layout caption's markup into rich text for a label: "[B]…[/B]" bold, "[U]…[/U]"
     * underlined, "[I]…[/I]" italic and "[COLOR=#RRGGBB]…[/COLOR]" coloured; everything else is shown as
     * plain text (HTML-escaped).
     */
    QString toHtml(const QString& caption);
} // namespace CaptionMarkup
