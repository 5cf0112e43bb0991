#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

class Clock;

namespace Schedule
{
    /**
     * The daily search's check at one tick: the clock's time of day and the set time, both as text in
     * the long time format, compared character for character. With seconds in the format this holds
     * for the one second at which the clock shows the set time; an empty (invalid) set time counts as
     * 00:00:00.
     */
    bool isDue(const QTime& setTime, const Clock& clock, const QLocale& locale = QLocale());

    /**
     * isDue, once per matching moment: a tick that falls in the same matching second (or minute, when
     * the format shows no seconds) as the search already started answers false.
     */
    class DailyTrigger
    {
    public:
        bool fire(const QTime& setTime, const Clock& clock, const QLocale& locale = QLocale());

    private:
        QString m_lastMoment;
    };
} // namespace Schedule
