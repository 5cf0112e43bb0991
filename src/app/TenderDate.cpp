/*
 * Turns a tender's date text into a QDateTime. parse() tries the service's fixed form first
 * through a hand-written scanner, then the locale's formats from the most to the least detailed,
 * and fails only when none fits. The scanner can also be called alone, and reports a mismatch as
 * an invalid value instead of a failure.
 */
#include "app/TenderDate.h"

#include <QRegularExpression>

#include "common/TextUtils.h"

namespace TenderDate
{
    QString shortDateFormat(const QLocale& locale)
    {
        QString format = locale.dateFormat(QLocale::ShortFormat);
        static const QRegularExpression years(QStringLiteral("y+"));
        // A run of any length becomes four letters: "dd.MM.yy" gives "dd.MM.yyyy", and a format
        // that already has four stays as it is.
        format.replace(years, QStringLiteral("yyyy"));
        return format;
    }

    QDateTime fromServiceText(const QString& text)
    {
        // Read by hand: the grid reads every row's date with it.
        const QString t = TextUtils::trimControl(text);
        qsizetype at = 0;
        // A number of `min` to `max` digits at `at`, then `separator` (none at the end: 0); -1 when absent.
        const auto number = [&t, &at](int min, int max, char16_t separator) {
            int value = 0;
            int count = 0;
            // Stopping at `max` digits also keeps the value from overflowing. In "123.4.2026" the
            // day reads 12, then meets "3" where the dot must be and gives -1.
            while (at < t.size() && count < max && t.at(at) >= u'0' && t.at(at) <= u'9') {
                value = value * 10 + (t.at(at).unicode() - u'0');
                ++at;
                ++count;
            }
            if (count < min) {
                return -1;
            }
            if (separator != 0) {
                if (at >= t.size() || t.at(at) != separator) {
                    return -1;
                }
                ++at;
            }
            return value;
        };
        // The order of these calls is the order of the text, as each moves `at` on. After a
        // failure the later calls still run, but the -1 already returned rejects the whole text
        // below.
        const int day = number(1, 2, u'.');
        const int month = number(1, 2, u'.');
        const int year = number(4, 4, u' ');
        const int hour = number(1, 2, u':');
        const int minute = number(2, 2, 0);
        int second = 0;
        // "9:05" ends here with second 0, "9:05:30" reads 30, and "9:05:3" fails for want of a
        // second digit.
        if (at < t.size() && t.at(at) == u':') {
            ++at;
            second = number(2, 2, 0);
        }
        if (day < 0 || month < 0 || year < 0 || hour < 0 || minute < 0 || second < 0 || at != t.size()) {
            return {};
        }
        // The scanner checks only digit counts; a day such as 31.02.2026 or an hour such as 24 is
        // refused here.
        const QDate date(year, month, day);
        const QTime time(hour, minute, second);
        if (!date.isValid() || !time.isValid()) {
            return {};
        }
        return QDateTime(date, time);
    }

    namespace
    {
        QString withoutZone(QString format)
        {
            static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
            // A blank is left in place of the zone so that parts on both sides of it stay apart;
            // at either end trimmed() removes it: "HH:mm:ss t" becomes "HH:mm:ss".
            format.replace(zone, QStringLiteral(" "));
            return format.trimmed();
        }
    } // namespace

    Result<QDateTime> parse(const QString& text, const QLocale& locale)
    {
        const QString trimmed = TextUtils::trimControl(text);
        QDateTime value = fromServiceText(trimmed);
        if (value.isValid()) {
            // The service's form wins over the locale: "3.4.2026 10:00" is 3 April even where the
            // month is written first.
            return value;
        }
        const QString date = shortDateFormat(locale);
        const QString formats[] = {
            date + QLatin1Char(' ') + withoutZone(locale.timeFormat(QLocale::LongFormat)),
            date + QLatin1Char(' ') + withoutZone(locale.timeFormat(QLocale::ShortFormat)),
        };
        for (const QString& format : formats) {
            value = locale.toDateTime(trimmed, format);
            if (value.isValid()) {
                return value;
            }
        }
        const QDate day = locale.toDate(trimmed, date);
        if (day.isValid()) {
            return QDateTime(day, QTime(0, 0));
        }
        return Result<QDateTime>::failure(QStringLiteral("'%1' is not a valid date and time").arg(text));
    }
} // namespace TenderDate
