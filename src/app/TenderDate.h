#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include "common/Result.h"

namespace TenderDate
{
    /**
     * Reads a tender's date as the service writes it ("07.10.2026 11:00"), failing that in the
     * locale's regional format: its short date with a four-digit year, followed by its long time (zone
     * left out), its short time or no time at all.
     */
    Result<QDateTime> parse(const QString& text, const QLocale& locale);

    /** The locale's short date format with the year written in four digits. */
    QString shortDateFormat(const QLocale& locale);
} // namespace TenderDate
