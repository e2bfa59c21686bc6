// SPDX-License-Identifier: MIT
#include "clock.h"

bool LocalDateTime::sameSecond(const LocalDateTime& other) const
{
    return second == other.second && minute == other.minute && hour == other.hour && day == other.day
        && month == other.month && year == other.year;
}

TimeSource::~TimeSource() = default;

int NextTickInterval(int millisecond)
{
    // 49 still keeps the full 1000; 50 is outside the band and gives 955.
    if (millisecond >= 0 && millisecond < TickPhaseBandMs) {
        return 1000;
    }
    return MsUntilNextTick(millisecond);
}

int MsUntilNextTick(int millisecond)
{
    // Clamping to 0..999 keeps the wait between 6 and 1005, whatever is passed in.
    if (millisecond < 0) {
        millisecond = 0;
    } else if (millisecond > 999) {
        millisecond = 999;
    }
    return 1000 - millisecond + TickMarginMs;
}
