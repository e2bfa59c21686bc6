// SPDX-License-Identifier: MIT
#include "clock.h"
#include "rowname.h"

namespace {
using rowprint::operator<<;

struct TickRow
{
    const char* name;
    int millisecond;
    int wait;
};

const TickRow tickDelayRows[] = {
    { "on the boundary waits a whole second", 0, 1000 + TickMarginMs },
    { "1 ms past", 1, 999 + TickMarginMs },
    { "half way", 500, 500 + TickMarginMs },
    { "1 ms before", 999, 1 + TickMarginMs },
    { "out of range is clamped", 1500, 1 + TickMarginMs },
};

using TickWait = testing::TestWithParam<TickRow>;

// A tick on time leaves the timer at a whole second; one off time re-aims it just past the next second.
const TickRow nextTickIntervalRows[] = {
    { "where it was aimed", TickMarginMs, 1000 },
    { "on the boundary", 0, 1000 },
    { "last on time", TickPhaseBandMs - 1, 1000 },
    { "first late", TickPhaseBandMs, 1000 - TickPhaseBandMs + TickMarginMs },
    { "half a second late", 500, 500 + TickMarginMs },
    { "woken early, before the boundary", 998, 2 + TickMarginMs },
};

using TickInterval = testing::TestWithParam<TickRow>;

} // namespace

TEST_P(TickWait, MsUntilNextTick)
{
    EXPECT_EQ(MsUntilNextTick(GetParam().millisecond), GetParam().wait);
}

INSTANTIATE_TEST_SUITE_P(Clock, TickWait, testing::ValuesIn(tickDelayRows), RowName());

TEST_P(TickInterval, NextTickInterval)
{
    EXPECT_EQ(NextTickInterval(GetParam().millisecond), GetParam().wait);
}

INSTANTIATE_TEST_SUITE_P(Clock, TickInterval, testing::ValuesIn(nextTickIntervalRows), RowName());

// The tick shows each second once: two readings are the same second whatever their milliseconds, and
// another one whichever field differs.
TEST(Clock, SameSecondComparesEveryFieldButTheMilliseconds)
{
    const LocalDateTime at { 2026, 12, 15, 12, 30, 45, 5 };
    LocalDateTime later = at;
    later.millisecond = 999;
    EXPECT_TRUE(at.sameSecond(later));
    for (int LocalDateTime::*field : { &LocalDateTime::year, &LocalDateTime::month, &LocalDateTime::day,
                                       &LocalDateTime::hour, &LocalDateTime::minute, &LocalDateTime::second }) {
        LocalDateTime other = at;
        other.*field += 1;
        EXPECT_FALSE(at.sameSecond(other));
    }
}
