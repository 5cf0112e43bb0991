#pragma once

#include <QDateTime>

/**
 * The one source of "now". Code that needs the time takes a `const Clock&`; tests hand in a clock of
 * their own (tests/support/MockClock.h).
 */
class Clock
{
public:
    virtual ~Clock() = default;

    /** Local date and time. */
    virtual QDateTime now() const;

    QDate today() const { return now().date(); }

    /** The clock of the running system. */
    static const Clock& system();
};
