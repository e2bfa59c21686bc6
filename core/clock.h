// SPDX-License-Identifier: MIT
// The one way the program reads "now", so tests can stand at any instant.
#pragma once

#include <cstdint>

// A broken-down local date and time, as the runtime's clock gives it.
struct LocalDateTime
{
    int year = 2000;
    int month = 1; // 1..12
    int day = 1; // 1..31
    int hour = 0; // 0..23
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool sameSecond(const LocalDateTime& other) const;
};

// The platform's clock in the local zone is the class library's (SystemClock); tests bring their own.
class TimeSource
{
public:
    virtual ~TimeSource();
    virtual LocalDateTime now() const = 0;

protected:
    TimeSource() = default;
};

// Milliseconds to wait from `millisecond` into a second until a few milliseconds past the next
// whole second. Never 0: woken exactly on a boundary, the tick for it has already run.
int MsUntilNextTick(int millisecond);

// Past the boundary by this much, so a timer that fires a little early still lands in the new second.
inline constexpr int TickMarginMs = 5;

// A tick this far past its second, or less, is on time.
inline constexpr int TickPhaseBandMs = 50;

// The interval a repeating tick timer should have after a tick at `millisecond` into the second: a whole
// second while the ticks land on time, so a timer that keeps its phase is left running (restarting one
// costs a trip to the system every second); otherwise the wait to just past the next second, which
// re-aims it.
int NextTickInterval(int millisecond);
