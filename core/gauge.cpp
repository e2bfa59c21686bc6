// SPDX-License-Identifier: MIT
#include "gauge.h"

#include <algorithm>
#include <cstdint>

int GaugePercent(int progress, int min, int max)
{
    if (max <= min) {
        return 0;
    }
    // max - min can exceed INT_MAX, and 100 times it needs 39 bits, so work in 64 bits throughout.
    const std::int64_t filled = std::int64_t { std::clamp(progress, min, max) } - min;
    const std::int64_t range = std::int64_t { max } - min;
    return static_cast<int>(filled * 100 / range);
}
