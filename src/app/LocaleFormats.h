#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

/**
 * The user's regional formats as the settings file and the schedule use them, taken from QLocale's
 * default locale: the long time format without its zone, the short date format with a four-digit
 * year (a two-digit one reads back a century early).
 */
namespace LocaleFormats
{
    QString longTimeFormat(const QLocale& locale = QLocale());
    QString shortDateFormat(const QLocale& locale = QLocale());

    QString timeText(const QTime& time, const QLocale& locale = QLocale());
    QString dateText(const QDate& date, const QLocale& locale = QLocale());

    /** A time in the long or short time format, or in 24-hour "HH:mm:ss" / "HH:mm"; invalid otherwise. */
    QTime parseTime(const QString& text, const QLocale& locale = QLocale());
    /** A date in the short date format; invalid otherwise. */
    QDate parseDate(const QString& text, const QLocale& locale = QLocale());
} // namespace LocaleFormats
