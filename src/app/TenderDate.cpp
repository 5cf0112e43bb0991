#include "app/TenderDate.h"

#include <QRegularExpression>

#include "common/TextUtils.h"

namespace TenderDate
{
    QString shortDateFormat(const QLocale& locale)
    {
        QString format = locale.dateFormat(QLocale::ShortFormat);
        static const QRegularExpression years(QStringLiteral("y+"));
        format.replace(years, QStringLiteral("yyyy"));
        return format;
    }

    namespace
    {
        QString withoutZone(QString format)
        {
            static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
            format.replace(zone, QStringLiteral(" "));
            return format.trimmed();
        }
    } // namespace

    Result<QDateTime> parse(const QString& text, const QLocale& locale)
    {
        const QString trimmed = TextUtils::trimControl(text);
        QDateTime value = QDateTime::fromString(trimmed, QStringLiteral("dd.MM.yyyy HH:mm"));
        if (value.isValid()) {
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
