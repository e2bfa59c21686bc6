// SPDX-License-Identifier: MIT
#include "faketimesource.h"

#include "dates.h"

// Keeps one calendar time that changes only when set or advanced, with both advance methods
// sharing the same millisecond arithmetic.
FakeTimeSource::FakeTimeSource(LocalDateTime start) : m_now(start)
{
}

LocalDateTime FakeTimeSource::now() const
{
    return m_now;
}

void FakeTimeSource::set(const LocalDateTime& instant)
{
    m_now = instant;
}

void FakeTimeSource::advanceMs(long long ms)
{
    long long day = DaysFromCivil(m_now.year, m_now.month, m_now.day);
    long long msOfDay = ((m_now.hour * 60LL + m_now.minute) * 60 + m_now.second) * 1000 + m_now.millisecond + ms;
    constexpr long long msPerDay = 86'400'000;
    long long dayShift = msOfDay / msPerDay;
    msOfDay %= msPerDay;
    // Division truncates toward zero, so a step back needs a borrowed day: midnight minus 1 ms
    // gives shift 0 and remainder -1, corrected to 86,399,999 on the previous day.
    if (msOfDay < 0) {
        msOfDay += msPerDay;
        --dayShift;
    }
    CivilFromDays(day + dayShift, m_now.year, m_now.month, m_now.day);
    m_now.millisecond = static_cast<int>(msOfDay % 1000);
    m_now.second = static_cast<int>(msOfDay / 1000 % 60);
    m_now.minute = static_cast<int>(msOfDay / 60000 % 60);
    m_now.hour = static_cast<int>(msOfDay / 3600000);
}

void FakeTimeSource::advanceSeconds(long long seconds)
{
    advanceMs(seconds * 1000);
}
