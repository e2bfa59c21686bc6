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

// Where a clock alarm's text could never match a second of any day, in code points of the text: the first
// digit of the first field out of range (an hour above 23, a minute or second above 59) or the first
// position that is no digit; -1 when some second matches it. A blank in the first hour position stands
// for 0, as in the comparison above.
int ImpossibleAlarmTimeAt(std::string_view alarmTime, std::string_view separator);

// Whether a beat alarm's text matches some beat of a day: one to three digits, blanks around them only.
bool AlarmBeatPossible(std::string_view alarmBeat);

// The same two comparisons over every second a tick answers for: those after the previous tick's second,
// up to and including `now`'s, as local wall-clock times. A tick that comes late (a busy machine, a stopped
// process, a suspend) answers for the seconds it skipped, so an alarm among them still rings; one a day or
// more late answers for every second of the day. A tick after the clock was set back answers for its own
// second alone, as does one with no tick before it (`previous` with a month outside 1 to 12): the span
// behind it was answered for already.
bool AlarmTimeReached(std::string_view alarmTime, const LocalDateTime& previous, const LocalDateTime& now,
                      std::string_view separator);
// The beat is the one shown for each second with `bmtOffset`.
bool AlarmBeatReached(std::string_view alarmBeat, int bmtOffset, const LocalDateTime& previous,
                      const LocalDateTime& now);
