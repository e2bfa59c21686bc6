// SPDX-License-Identifier: MIT
// How much of a pie gauge is filled, kept apart from any drawing so it can be checked on its own.
#pragma once

// Whole percent (0..100) of the range min..max that `progress` fills. `progress` is limited to the
// range first and the result is truncated, so a 0..1000 gauge moves in steps of 10. An empty or
// reversed range (max <= min) fills nothing. Defined for every int argument.
int GaugePercent(int progress, int min, int max);
