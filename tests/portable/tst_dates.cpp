// SPDX-License-Identifier: MIT
#include "dates.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// AddDays changes its arguments in place. Here they are this function's own copies, so the moved
// date can be returned as one comparable value.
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
    // 2100 is no leap year, being divisible by 100 but not by 400.
    EXPECT_EQ(after(2100, 3, 1, -1), (std::array { 2100, 2, 28 }));
    EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0LL);
}

// Day counts and dates convert both ways over four centuries, leap days and the century rules included.
TEST(Dates, CivilFromDaysUndoesDaysFromCivil)
{
    // The span takes in 1900, 2100 and 2200, which have no 29 February, and 2000, which has one.
    const long long first = DaysFromCivil(1899, 12, 31);
    const long long last = DaysFromCivil(2300, 1, 1);
    int year = 0, month = 0, day = 0;
    for (long long days = first; days <= last; ++days) {
        CivilFromDays(days, year, month, day);
        // ASSERT ends the loop at the first wrong day instead of reporting up to some 146,000 of
        // them.
        ASSERT_EQ(DaysFromCivil(year, month, day), days) << year << '-' << month << '-' << day;
    }
    // Fixed dates catch an error that both functions share and that would cancel out in the round
    // trip.
    CivilFromDays(DaysFromCivil(2000, 2, 29) + 1, year, month, day);
    EXPECT_EQ((std::array { year, month, day }), (std::array { 2000, 3, 1 }));
    CivilFromDays(-1, year, month, day);
    EXPECT_EQ((std::array { year, month, day }), (std::array { 1969, 12, 31 }));
}
