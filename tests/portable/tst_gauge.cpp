// SPDX-License-Identifier: MIT
#include "gauge.h"
#include "rowname.h"

#include <climits>

namespace {
using rowprint::operator<<;

struct PercentRow
{
    const char* name;
    int progress, min, max, expected;
};

const PercentRow percentRows[] = {
    // The clock's own range: steps of ten, truncated, clamped at both ends.
    { "below min", -5, 0, 1000, 0 },
    { "far below min", -7000, 0, 1000, 0 },
    { "at min", 0, 0, 1000, 0 },
    { "just under first step", 9, 0, 1000, 0 },
    { "first step", 10, 0, 1000, 1 },
    { "half", 500, 0, 1000, 50 },
    { "last step", 990, 0, 1000, 99 },
    { "just under full", 999, 0, 1000, 99 },
    { "full", 1000, 0, 1000, 100 },
    { "above max", 1500, 0, 1000, 100 },

    // Offset and negative ranges measure from min, not from zero.
    { "offset range", 150, 100, 200, 50 },
    { "negative range", -75, -100, 0, 25 },
    { "range smaller than 100", 2, 0, 3, 66 },

    // Degenerate ranges draw nothing instead of dividing by zero.
    { "empty range", 5, 5, 5, 0 },
    { "reversed range", 50, 100, 0, 0 },

    // The extremes of int: the range and its product with 100 overflow 32 bits.
    { "whole int range, min", INT_MIN, INT_MIN, INT_MAX, 0 },
    { "whole int range, middle", 0, INT_MIN, INT_MAX, 50 },
    { "whole int range, max", INT_MAX, INT_MIN, INT_MAX, 100 },
    { "large positive range", INT_MAX - 1, 0, INT_MAX, 99 },
};

using GaugeFill = testing::TestWithParam<PercentRow>;

} // namespace

TEST_P(GaugeFill, Percent)
{
    const PercentRow& row = GetParam();
    EXPECT_EQ(GaugePercent(row.progress, row.min, row.max), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Gauge, GaugeFill, testing::ValuesIn(percentRows), RowName());
