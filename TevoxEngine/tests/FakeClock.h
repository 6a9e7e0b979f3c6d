#pragma once

#include "platform/SystemClock.h"

// Stands in for the PC clock: remembers what it was set to, or refuses.
class FakeClock : public SystemClock
{
public:
    FakeClock(QDateTime* lastSet, bool refuse) : m_lastSet(lastSet), m_refuse(refuse) {}
    bool setLocalDateTime(const QDateTime& value) override
    {
        *m_lastSet = value;
        return !m_refuse;
    }

    // Installs a fake clock; returns where the value it is set to appears.
    static QDateTime* install(bool refuse = false)
    {
        static QDateTime lastSet;
        lastSet = QDateTime();
        SystemClock::setInstance(std::make_unique<FakeClock>(&lastSet, refuse));
        return &lastSet;
    }

private:
    QDateTime* m_lastSet;
    bool m_refuse;
};
