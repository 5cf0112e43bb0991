#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include "common/Result.h"

namespace TenderDate
{
    /**
     * The service's form of a tender's date, "d.M.yyyy H:mm" with seconds or not, day, month and hour
     * in one or two digits ("07.10.2026 11:00", "7.10.2026 9:05:30"), blanks around it ignored.
     * Anything else, or a day or time that does not exist, gives an invalid QDateTime.
     */
    QDateTime fromServiceText(const QString& text);

    /**
     * Reads a tender's date as the service writes it (fromServiceText()), failing that in the
     * locale's regional format: its short date with a four-digit year, followed by its long time (zone
     * left out), its short time or no time at all.
     */
    Result<QDateTime> parse(const QString& text, const QLocale& locale);

    /** The locale's short date format with the year written in four digits. */
    QString shortDateFormat(const QLocale& locale);
} // namespace TenderDate
