// SPDX-License-Identifier: MIT
// Internet Time: the day in 1000 beats counted from midnight BMT.
#pragma once

#include <cstdint>
#include <string_view>

// clang-format off
struct TInternetTime { int Hour, Minute, Second, ShiftedHour, DayShift, MinuteOfDay, Beat; };
// clang-format on

// Reads hours, minutes and seconds from characters 1-2, 4-5 and 7-8 of a long-time text, moves the
// hour by bmtOffset with one day correction, and yields the beat and the days to add to today's
// local date for the BMT date. Never fails: any text gives some result.
TInternetTime ComputeInternetTime(std::string_view timeText, std::int32_t bmtOffset);

// The number in the two characters from `position` (counted from 1) of text, read the runtime's
// lenient way: leading blanks, a sign, then decimal digits or "$" and hex digits up to the first
// other character. A field without digits, or beyond the text, gives 0.
int ReadTimeField(std::string_view text, std::size_t position);
