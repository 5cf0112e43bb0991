/*
 * Builds the script texts for a tender search as plain strings; running them is left to the
 * caller. splitIkn cuts the number into the parts that yearScript and numberScript take, and both
 * pass their text through scriptStringLiteral before it enters a script. The search script belongs
 * last, since it clicks the button that uses the filled fields.
 */
#include "browser/SiteLookup.h"

#include <QStringList>

#include "common/TextUtils.h"

namespace SiteLookup
{
    // "2024/123456" gives "2024" and "123456": index 4 is skipped whatever it holds. A text too
    // short for a part leaves that part empty.
    IknParts splitIkn(const QString& ikn)
    {
        const QString number = TextUtils::trimControl(ikn);
        return {TextUtils::trimControl(number.mid(0, 4)), TextUtils::trimControl(number.mid(5, 10))};
    }

    QString scriptStringLiteral(const QString& text)
    {
        QString out;
        out.reserve(text.size() + 2);
        out += QLatin1Char('"');
        for (const QChar c : text) {
            switch (c.unicode()) {
            case '"':
                out += QLatin1String("\\\"");
                break;
            case '\\':
                out += QLatin1String("\\\\");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            default:
                // Other control characters, the script line separators and "<" (no "</script>" either)
                // go as escapes.
                if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029 || c == QLatin1Char('<')) {
                    out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                } else {
                    out += c;
                }
            }
        }
        out += QLatin1Char('"');
        return out;
    }

    QString yearScript(const QString& year)
    {
        // A value set by script raises no event by itself, so the "change" event is dispatched
        // after the assignment for the page to notice it. "var" lets this script and numberScript
        // declare the same name in one page.
        return QStringList{
            QStringLiteral("var event = document.createEvent('HTMLEvents');"),
            QStringLiteral("event.initEvent('change', false, true);"),
            QStringLiteral("var ys = document.querySelector('select.form-control.col-4');"),
            QStringLiteral("ys.value = %1;").arg(scriptStringLiteral(year)),
            QStringLiteral("ys.dispatchEvent(event);"),
        }
            .join(QStringLiteral("\r\n"));
    }

    QString numberScript(const QString& serial)
    {
        // The literal brings its own quotes, so the templates below put none around %1.
        const QString literal = scriptStringLiteral(serial);
        return QStringList{
            QStringLiteral("var event = document.createEvent('HTMLEvents');"),
            QStringLiteral("event.initEvent('input', false, true);"),
            QStringLiteral("var edt = document.querySelector('input.form-control.col-7');"),
            QStringLiteral("edt.value = %1;").arg(literal),
            QStringLiteral("edt.innerText = %1;").arg(literal),
            QStringLiteral("edt.dispatchEvent(event);"),
        }
            .join(QStringLiteral("\r\n"));
    }

    QString searchScript()
    {
        return QStringLiteral("var btn = document.querySelector('button.btn.btn-primary.btn-block'); btn.click();");
    }
} // namespace SiteLookup
