// SPDX-License-Identifier: MIT
// The timer under the application's own event loop.
#include "support.h"
#include "ttimer.h"

#include <gtest/gtest.h>

namespace {

// Runs the application's loop until a handler ends it, or a watchdog after `limitMs`; true when the
// watchdog had to.
bool runLoop(int limitMs)
{
    TTimer watchdog(nullptr);
    bool expired = false;
    watchdog.OnTimer = [&] {
        expired = true;
        Application->Terminate();
    };
    watchdog.SetInterval(limitMs);
    Application->Run();
    return expired;
}

TEST(Timer, FiresRepeatedlyInTheEventLoop)
{
    TTimer timer(nullptr);
    int ticks = 0;
    timer.OnTimer = [&] {
        if (++ticks == 3) {
            Application->Terminate();
        }
    };
    timer.SetInterval(20);
    EXPECT_FALSE(runLoop(5000));
    EXPECT_EQ(ticks, 3);
}

TEST(Timer, NewIntervalRestartsTheCountAndDisablingStopsIt)
{
    TTimer slow(nullptr);
    TTimer stopped(nullptr);
    int slowTicks = 0;
    int stoppedTicks = 0;
    slow.SetInterval(60000);
    slow.OnTimer = [&] {
        ++slowTicks;
        Application->Terminate();
    };
    stopped.OnTimer = [&] { ++stoppedTicks; };
    stopped.SetInterval(10);
    stopped.SetEnabled(false);
    slow.SetInterval(30); // from a minute to now: the running count is replaced
    EXPECT_FALSE(runLoop(5000));
    EXPECT_EQ(slowTicks, 1);
    EXPECT_EQ(stoppedTicks, 0);
}

} // namespace
