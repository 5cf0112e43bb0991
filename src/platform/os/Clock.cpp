/*
 * Reads the system clock; system() shares one instance, built on first use.
 */
#include "platform/os/Clock.h"

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

const Clock& Clock::system()
{
    static const Clock clock;
    return clock;
}
