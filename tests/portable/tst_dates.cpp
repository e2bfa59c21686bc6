// SPDX-License-Identifier: MIT
#include "dates.h"

#include <gtest/gtest.h>

#include <array>

namespace {

std::array<int, 3> after(int year, int month, int day, int days)
{
    AddDays(year, month, day, days);
    return { year, month, day };
}

} // namespace

TEST(Dates, AddDaysCrossesMonthsAndYears)
{
    EXPECT_EQ(after(2026, 12, 31, 1), (std::array { 2027, 1, 1 }));
    EXPECT_EQ(after(2027, 1, 1, -1), (std::array { 2026, 12, 31 }));
    EXPECT_EQ(after(2024, 2, 28, 1), (std::array { 2024, 2, 29 }));
    EXPECT_EQ(after(2100, 3, 1, -1), (std::array { 2100, 2, 28 }));
    EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0LL);
}
