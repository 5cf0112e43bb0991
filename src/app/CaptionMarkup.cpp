#include "app/CaptionMarkup.h"

#include <QRegularExpression>

namespace CaptionMarkup
{
    QString toHtml(const QString& caption)
    {
        static const QRegularExpression tag(QStringLiteral(R"(\[(/?)(B|COLOR)(?:=(#[0-9A-Fa-f]{6}))?\])"),
                                            QRegularExpression::CaseInsensitiveOption);
        QString html;
        qsizetype position = 0;
        auto it = tag.globalMatch(caption);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const bool closing = !match.captured(1).isEmpty();
            const bool bold = match.captured(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0;
            const QString colour = match.captured(3);
            // A colour on a closing tag, or a colour tag without one, is no tag: it stays text.
            if ((bold && !colour.isEmpty()) || (!bold && closing != colour.isEmpty())) {
                continue;
            }
            html += caption.mid(position, match.capturedStart() - position).toHtmlEscaped();
            if (bold) {
                html += closing ? QStringLiteral("</b>") : QStringLiteral("<b>");
            } else {
                html += closing ? QStringLiteral("</span>") : QStringLiteral("<span style=\"color:%1\">").arg(colour);
            }
            position = match.capturedEnd();
        }
        html += caption.mid(position).toHtmlEscaped();
        return html;
    }
} // namespace CaptionMarkup
