/*
 * Turns bracket tags into HTML in one pass from left to right, escaping the text between them.
 * Each tag is translated on its own, without looking for its partner.
 */
#include "app/CaptionMarkup.h"

#include <QRegularExpression>

namespace CaptionMarkup
{
    QString toHtml(const QString& caption)
    {
        static const QRegularExpression tag(QStringLiteral(R"(\[(/?)(B|U|I|COLOR)(?:=(#[0-9A-Fa-f]{6}))?\])"),
                                            QRegularExpression::CaseInsensitiveOption);
        QString html;
        qsizetype position = 0;
        auto it = tag.globalMatch(caption);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const bool closing = !match.captured(1).isEmpty();
            // Lower case lets "[b]" and "[B]" give the same element and makes the colour test
            // below independent of case.
            const QString name = match.captured(2).toLower();
            const bool styled = name != QLatin1String("color");
            const QString colour = match.captured(3);
            // A colour on a closing tag or on a style tag, or a colour tag without one, is no tag: it stays text.
            if ((styled && !colour.isEmpty()) || (!styled && closing != colour.isEmpty())) {
                // The position stays put, so the rejected tag goes out as escaped text with the
                // next stretch.
                continue;
            }
            html += caption.mid(position, match.capturedStart() - position).toHtmlEscaped();
            if (styled) {
                html += (closing ? QStringLiteral("</%1>") : QStringLiteral("<%1>")).arg(name);
            } else {
                html += closing ? QStringLiteral("</span>") : QStringLiteral("<span style=\"color:%1\">").arg(colour);
            }
            position = match.capturedEnd();
        }
        // Copies what follows the last accepted tag, or the whole caption when there was none.
        html += caption.mid(position).toHtmlEscaped();
        return html;
    }
} // namespace CaptionMarkup
