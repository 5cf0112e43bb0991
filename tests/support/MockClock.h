#pragma once

#include "platform/os/Clock.h"

/** A clock that stands still until a test moves it. */
class MockClock : public Clock
{
public:
    explicit MockClock(QDateTime now = QDateTime(QDate(2025, 3, 5), QTime(10, 0)))
        : m_now(std::move(now))
    {
    }

    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }
    void advance(qint64 msecs) { m_now = m_now.addMSecs(msecs); }

private:
    QDateTime m_now;
};
