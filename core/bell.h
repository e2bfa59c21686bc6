// SPDX-License-Identifier: MIT
// When the bell's alarm matches the clock.
#pragma once

#include <string_view>

struct LocalDateTime;

// Clock alarm: the stored field text against the local time written hh<sep>mm<sep>ss on the 24-hour
// clock, whatever the locale's own clock looks like. A blank in the first hour position stands for 0.
bool AlarmTimeMatches(std::string_view alarmTime, const LocalDateTime& now, std::string_view separator);

// Beat alarm: the three stored positions, blanks trimmed at both ends, must be one to three digits
// whose value is the beat. Blanks only, or a blank between digits, never match.
bool AlarmBeatMatches(std::string_view alarmBeat, int beat);
