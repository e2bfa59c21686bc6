// SPDX-License-Identifier: MIT
#pragma once

#include "clock.h"

// A clock that stands still until a test moves it.
class FakeTimeSource final : public TimeSource
{
public:
    explicit FakeTimeSource(LocalDateTime start = { 2026, 12, 15, 12, 0, 0, 5 });

    LocalDateTime now() const override;
    void set(const LocalDateTime& instant);
    // Moves forward (or back, for negative values) through days, months and years as a calendar does.
    void advanceMs(long long ms);
    void advanceSeconds(long long seconds);

private:
    LocalDateTime m_now;
};
