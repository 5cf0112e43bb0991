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
} // namespace Schedule
