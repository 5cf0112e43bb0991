/*
 * Decides at a tick whether the daily search is due, by comparing formatted times, and remembers
 * the last moment that fired so that several ticks within it start one search.
 */
#include "app/Schedule.h"

#include "app/LocaleFormats.h"
#include "platform/os/Clock.h"

namespace Schedule
{
    bool isDue(const QTime& setTime, const Clock& clock, const QLocale& locale)
    {
        const QString now = LocaleFormats::timeText(clock.now().time(), locale);
        const QString set = LocaleFormats::timeText(setTime.isValid() ? setTime : QTime(0, 0), locale);
        return now == set;
    }

    bool DailyTrigger::fire(const QTime& setTime, const Clock& clock, const QLocale& locale)
    {
        if (!isDue(setTime, clock, locale)) {
            return false;
        }
        const QDateTime now = clock.now();
        // The date belongs to the key: without it, the same set time on the next day would equal
        // m_lastMoment and not fire.
        const QString moment =
            now.date().toString(Qt::ISODate) + QLatin1Char(' ') + LocaleFormats::timeText(now.time(), locale);
        if (moment == m_lastMoment) {
            return false;
        }
        m_lastMoment = moment;
        return true;
    }
} // namespace Schedule
