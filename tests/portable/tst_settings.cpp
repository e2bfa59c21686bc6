// SPDX-License-Identifier: MIT
#include "settings.h"

#include <gtest/gtest.h>

// Every start begins with offset 0, empty alarm texts and file, the clock-time alarm and the bell off.
TEST(Settings, ResetGivesTheStartValues)
{
    BmtOffset = -7;
    AlarmTime = "07:30:00";
    AlarmBeat = "500";
    AlarmFile = "C:\\wake.mp3";
    AlarmByBeat = true;
    BellOn = true;
    ResetSharedSettings();
    EXPECT_EQ(BmtOffset, 0);
    EXPECT_EQ(AlarmTime, "");
    EXPECT_EQ(AlarmBeat, "");
    EXPECT_EQ(AlarmFile, "");
    EXPECT_FALSE(AlarmByBeat);
    EXPECT_FALSE(BellOn);
}
