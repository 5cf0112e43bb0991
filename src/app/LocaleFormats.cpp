/*
 * Derives time and date patterns from a locale and uses the same patterns for writing and for
 * reading, so text is read back with the pattern that produced it. rewriteRuns() edits the
 * locale's own pattern for both kinds: it drops the zone letters from the long time and widens the
 * year of the short date. The parsers return an invalid value for blank or unmatched text.
 */
#include "app/LocaleFormats.h"

#include <QStringList>

namespace
{
    // Rewrites the unquoted runs of one pattern letter; quoted text stays as it is.
    template <typename F>
    QString rewriteRuns(const QString& format, QChar letter, F replace)
    {
        QString out;
        bool quoted = false;
        for (qsizetype i = 0; i < format.size();) {
            const QChar c = format.at(i);
            // A doubled quote, which stands for a literal one, flips the state twice and so leaves
            // it unchanged.
            if (c == QLatin1Char('\'')) {
                quoted = !quoted;
                out += c;
                ++i;
                continue;
            }
            if (!quoted && c == letter) {
                // Takes the whole run at once: "dd.MM.yy" becomes "dd.MM.yyyy", whereas replacing
                // letter by letter would write four for each "y".
                qsizetype end = i;
                while (end < format.size() && format.at(end) == letter) {
                    ++end;
                }
                out += replace(end - i);
                i = end;
                continue;
            }
            out += c;
            ++i;
        }
        return out;
    }
} // namespace

namespace LocaleFormats
{
    QString longTimeFormat(const QLocale& locale)
    {
        QString format =
            rewriteRuns(locale.timeFormat(QLocale::LongFormat), QLatin1Char('t'), [](qsizetype) { return QString(); });
        // Removing the zone from "HH:mm:ss t" leaves a blank at the end, which the trimmed text in
        // parseTime() does not have.
        return format.simplified();
    }

    QString shortDateFormat(const QLocale& locale)
    {
        return rewriteRuns(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('y'), [](qsizetype) {
            return QStringLiteral("yyyy");
        });
    }

    QString timeText(const QTime& time, const QLocale& locale)
    {
        return locale.toString(time, longTimeFormat(locale));
    }

    QString dateText(const QDate& date, const QLocale& locale)
    {
        return locale.toString(date, shortDateFormat(locale));
    }

    QTime parseTime(const QString& text, const QLocale& locale)
    {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty()) {
            return {};
        }
        // The first format that matches wins, so the locale's own formats come before the fixed
        // 24-hour ones.
        const QStringList formats{longTimeFormat(locale),
                                  locale.timeFormat(QLocale::ShortFormat),
                                  QStringLiteral("HH:mm:ss"),
                                  QStringLiteral("HH:mm"),
                                  QStringLiteral("H:mm:ss"),
                                  QStringLiteral("H:mm")};
        for (const QString& format : formats) {
            const QTime time = locale.toTime(trimmed, format);
            if (time.isValid()) {
                return time;
            }
        }
        return {};
    }

    QDate parseDate(const QString& text, const QLocale& locale)
    {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty()) {
            return {};
        }
        // There is no fallback as for times: only the pattern that dateText() writes is accepted.
        return locale.toDate(trimmed, shortDateFormat(locale));
    }
} // namespace LocaleFormats
