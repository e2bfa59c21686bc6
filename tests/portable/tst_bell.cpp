// SPDX-License-Identifier: MIT
#include "bell.h"
#include "clock.h"
#include "rowname.h"

namespace {
using rowprint::operator<<;

// One alarm text held against one reading of the clock. Since that reading always has minute 30
// and second 0, `hour` alone decides the rows whose text is complete.
struct AlarmTimeRow
{
    const char* name;
    const char* alarm;
    // Passed along with the text, which must use the same one: "07.30.00" matches at 7 only
    // because its row gives "." here.
    const char* separator;
    int hour;
    bool matches;
};

// The clock stands at <hour>:30:00.
const AlarmTimeRow alarmTimeRows[] = {
    { "typed in full", "07:30:00", ":", 7, true },
    { "other hour", "07:30:00", ":", 19, false },
    { "blank first hour digit", " 7:30:00", ":", 7, true },
    { "blank first digit in the evening", " 9:30:00", ":", 19, false },
    { "evening", "19:30:00", ":", 19, true },
    { "locale separator", "07.30.00", ".", 7, true },
    { "untouched field", "  :  :  ", ":", 7, false },
    { "seconds missing", "07:30:  ", ":", 7, false },
    { "empty", "", ":", 7, false },
};

using AlarmTime = testing::TestWithParam<AlarmTimeRow>;

// Blanks may stand in front of the digits or behind them, so " 50" and "50 " both mean beat 50,
// but "5 0" must not be read as 50.
struct AlarmBeatRow
{
    const char* name;
    const char* alarm;
    int beat;
    bool matches;
};

// The last two rows hold beats that large offsets really produce: ComputeInternetTime gives 1083
// for 20:00 at +30 and -250 for 10:00 at -40. Neither may match by its last three digits or by its
// value without the sign.
const AlarmBeatRow alarmBeatRows[] = {
    { "three digits", "500", 500, true },
    { "two digits and a blank", "50 ", 50, true },
    { "leading zero", "050", 50, true },
    { "blank in front", " 50", 50, true },
    { "one digit", "5  ", 5, true },
    { "zero", "0  ", 0, true },
    { "other beat", "500", 501, false },
    { "blanks only", "   ", 0, false },
    { "blank between digits", "5 0", 50, false },
    { "negative beat", "250", -250, false },
    { "beyond the day", "083", 1083, false },
};

using AlarmBeat = testing::TestWithParam<AlarmBeatRow>;

// An alarm the dialog must refuse: no second of a day ever matches it. Where the text is wrong, in code
// points: the cursor goes there.
struct PossibleTimeRow
{
    const char* name;
    const char* alarm;
    const char* separator;
    // Counted from 0, and -1 for an alarm that can match. With a separator of two characters,
    // minute 60 starts at 4 (two digits, two code points); counting UTF-8 bytes would give 8.
    int impossibleAt;
};

// A field out of range is reported at its first digit, so minute 70 gives 3, and the first wrong
// field wins. A missing digit is reported where it is missing: the untouched field gives 1, not 0,
// because a blank first hour digit is allowed. Text that doesn't fit the layout at all gives 0.
const PossibleTimeRow possibleTimeRows[] = {
    { "typed in full", "07:30:00", ":", -1 },
    { "blank first hour digit", " 7:30:00", ":", -1 },
    { "last second of the day", "23:59:59", ":", -1 },
    { "locale separator", "07.30.00", ".", -1 },
    { "separator of two characters", "07\u6642\u520630\u6642\u520600", "\u6642\u5206", -1 },
    { "untouched field", "  :  :  ", ":", 1 },
    { "seconds missing", "07:30:  ", ":", 6 },
    { "blank second hour digit", "1 :30:00", ":", 1 },
    { "hour 24", "24:00:00", ":", 0 },
    { "nothing in range", "91:70:43", ":", 0 },
    { "minute 70", "12:70:00", ":", 3 },
    { "second 60", "12:30:60", ":", 6 },
    { "minute 60 after two-character separator", "12\u6642\u520660\u6642\u520600", "\u6642\u5206", 4 },
    { "another separator than the clock's", "07:30:00", ".", 0 },
    { "too long", "07:30:000", ":", 0 },
    { "empty", "", ":", 0 },
};

using PossibleTime = testing::TestWithParam<PossibleTimeRow>;

struct PossibleBeatRow
{
    const char* name;
    const char* alarm;
    bool possible;
};

// Four digits are refused because the beats of a day run from 0 to 999.
const PossibleBeatRow possibleBeatRows[] = {
    { "three digits", "500", true },
    { "two digits and a blank", "50 ", true },
    { "blank in front", " 50", true },
    { "one digit", "  5", true },
    { "blanks only", "   ", false },
    { "blank between digits", "5 0", false },
    { "empty", "", false },
    { "four digits", "1000", false },
};

using PossibleBeat = testing::TestWithParam<PossibleBeatRow>;

// A late tick answers for every second since the tick before it: a skipped second, a stopped process or
// a suspend can't make the bell miss its time, and a clock set back rings nothing twice.
struct SpanCase
{
    // Already in the form CaseName produces, so these names reach the test list unchanged.
    const char* name;
    // The span leaves this second out, as the tick before has answered for it, and takes `now` in.
    // When `now` is the earlier of the two, the clock was set back and only `now` itself counts.
    LocalDateTime previous;
    LocalDateTime now;
    bool byBeat;
    // Hours added to local time before the beat is taken: 11:00 with offset 1 is beat 500. Only
    // the beat rows use it.
    int offset;
    const char* alarm;
    // A beat is reached when some second in the span computes to it. Beat 502 starts 43372.8
    // seconds into the day, so 12:02:53 is its first whole second, inside the gap from 12:00:40 to
    // 12:04:00. Beat 5 should start at 00:07:12, but the stored arithmetic still gives 4 there, so
    // that row expects false.
    bool reached;
};

using BellSpan = testing::TestWithParam<SpanCase>;

// All zeros stand for "no tick yet". Nothing before `now` is then answered for: an alarm at
// 07:30:05 is reached by a first tick at 07:30:05, but not by one at 07:30:06.
constexpr LocalDateTime NoTick { 0, 0, 0, 0, 0, 0, 0 };

// Only the day and the time vary, which is enough for spans across midnight or several days.
LocalDateTime at(int day, int hour, int minute, int second)
{
    // The 5 is the millisecond, a tick shortly after the boundary of its second.
    return { 2026, 12, day, hour, minute, second, 5 };
}

// clang-format off
const SpanCase spanCases[] = {
    { "one_second_on_time",           at(15, 7, 30, 4),   at(15, 7, 30, 5),  false, 0, "07:30:05", true },
    { "one_second_early",             at(15, 7, 30, 3),   at(15, 7, 30, 4),  false, 0, "07:30:05", false },
    { "skipped_second",               at(15, 7, 30, 4),   at(15, 7, 30, 6),  false, 0, "07:30:05", true },
    { "stopped_across_the_alarm",     at(15, 7, 29, 58),  at(15, 7, 30, 15), false, 0, "07:30:05", true },
    { "blank_hour_digit_in_a_gap",    at(15, 7, 29, 58),  at(15, 7, 30, 15), false, 0, " 7:30:05", true },
    { "previous_tick_answered_for_it",at(15, 7, 30, 5),   at(15, 7, 30, 20), false, 0, "07:30:05", false },
    { "gap_across_midnight",          at(15, 23, 59, 58), at(16, 0, 0, 3),   false, 0, "00:00:01", true },
    { "gap_ends_before_the_alarm",    at(15, 23, 59, 58), at(16, 0, 0, 3),   false, 0, "00:00:04", false },
    { "suspended_for_days",           at(12, 8, 0, 0),    at(15, 7, 0, 0),   false, 0, "07:30:00", true },
    { "untouched_field_never",        at(12, 8, 0, 0),    at(15, 7, 0, 0),   false, 0, "  :  :  ", false },
    { "set_back_over_the_alarm",      at(15, 7, 31, 0),   at(15, 7, 29, 0),  false, 0, "07:30:00", false },
    { "set_back_onto_the_alarm",      at(15, 7, 31, 0),   at(15, 7, 30, 0),  false, 0, "07:30:00", true },
    { "first_tick_alone",             NoTick,             at(15, 7, 30, 5),  false, 0, "07:30:05", true },
    { "first_tick_nothing_before",    NoTick,             at(15, 7, 30, 6),  false, 0, "07:30:05", false },
    { "beat_in_a_gap",                at(15, 12, 0, 40),  at(15, 12, 4, 0),  true,  0, "502",      true },
    { "beat_after_the_gap",           at(15, 12, 0, 40),  at(15, 12, 4, 0),  true,  0, "503",      false },
    { "beat_with_offset",             at(15, 10, 59, 0),  at(15, 11, 0, 30), true,  1, "500",      true },
    { "beat_with_blank_digit",        at(15, 1, 11, 0),   at(15, 1, 13, 0),  true,  0, "50 ",      true },
    { "beat_the_stored_sum_skips",    at(15, 0, 7, 11),   at(15, 0, 7, 12),  true,  0, "005",      false },
    { "every_beat_in_a_day",          at(12, 8, 0, 0),    at(15, 7, 0, 0),   true,  0, "999",      true },
    { "no_beat_of_four_digits",       at(12, 8, 0, 0),    at(15, 7, 0, 0),   true,  0, "1000",     false },
    { "beat_set_back_over_it",        at(15, 12, 5, 0),   at(15, 11, 59, 0), true,  0, "500",      false },
};
// clang-format on

} // namespace

TEST_P(AlarmTime, Matches)
{
    const AlarmTimeRow& row = GetParam();
    const LocalDateTime now { 2026, 12, 15, row.hour, 30, 0, 0 };
    EXPECT_EQ(AlarmTimeMatches(row.alarm, now, row.separator), row.matches);
}

// RowName makes the row's name the last part of the test's name, as in
// Bell/AlarmTime.Matches/typed_in_full.
INSTANTIATE_TEST_SUITE_P(Bell, AlarmTime, testing::ValuesIn(alarmTimeRows), RowName());

TEST_P(AlarmBeat, Matches)
{
    const AlarmBeatRow& row = GetParam();
    EXPECT_EQ(AlarmBeatMatches(row.alarm, row.beat), row.matches);
}

INSTANTIATE_TEST_SUITE_P(Bell, AlarmBeat, testing::ValuesIn(alarmBeatRows), RowName());

// Checked against every second of a day: refused exactly when none matches.
TEST_P(PossibleTime, RefusedWhereNoSecondMatches)
{
    const PossibleTimeRow& row = GetParam();
    EXPECT_EQ(ImpossibleAlarmTimeAt(row.alarm, row.separator), row.impossibleAt);
    bool someSecond = false;
    // Stops at the first match, so only an impossible alarm costs all 86400 calls.
    for (int second = 0; second < 86400 && !someSecond; ++second) {
        // Second 45015 becomes 12:30:15: 45015 / 3600 is 12, 750 % 60 is 30 and 45015 % 60 is 15.
        const LocalDateTime at { 2026, 12, 15, second / 3600, second / 60 % 60, second % 60, 0 };
        someSecond = AlarmTimeMatches(row.alarm, at, row.separator);
    }
    // Ties the two functions together: if either one changes its rules for blanks, ranges or
    // separators alone, the dialog's check and the bell disagree and this fails.
    EXPECT_EQ(someSecond, row.impossibleAt < 0);
}

INSTANTIATE_TEST_SUITE_P(Bell, PossibleTime, testing::ValuesIn(possibleTimeRows), RowName());

TEST_P(PossibleBeat, RefusedWhereNoBeatMatches)
{
    const PossibleBeatRow& row = GetParam();
    EXPECT_EQ(AlarmBeatPossible(row.alarm), row.possible);
    bool someBeat = false;
    // Runs over each beat a day can have; "1000" finds no match in it and so has to be refused.
    for (int beat = 0; beat < 1000 && !someBeat; ++beat) {
        someBeat = AlarmBeatMatches(row.alarm, beat);
    }
    EXPECT_EQ(someBeat, row.possible);
}

INSTANTIATE_TEST_SUITE_P(Bell, PossibleBeat, testing::ValuesIn(possibleBeatRows), RowName());

TEST_P(BellSpan, ReachedSinceThePreviousTick)
{
    const SpanCase& c = GetParam();
    // The time rows are all written with colons, so the separator is fixed here.
    const bool reached = c.byBeat ? AlarmBeatReached(c.alarm, c.offset, c.previous, c.now)
                                  : AlarmTimeReached(c.alarm, c.previous, c.now, ":");
    EXPECT_EQ(reached, c.reached);
}

INSTANTIATE_TEST_SUITE_P(Bell, BellSpan, testing::ValuesIn(spanCases), RowName());
