// SPDX-License-Identifier: MIT
#include "clock.h"
#include "formats.h"
#include "rowname.h"

#include <string>

namespace {
using rowprint::operator<<;
using Marker = LongTimeFormat::Marker;

// The members are the marker's place, whether the hour takes two digits, the separator and the two
// marker texts. With Marker::None the texts never show in the result.
const LongTimeFormat h24 { Marker::None, true, ":", "AM", "PM" };
const LongTimeFormat us { Marker::Trailing, false, ":", "AM", "PM" };
const LongTimeFormat ko { Marker::Leading, false, ":", "\uC624\uC804", "\uC624\uD6C4" };
const LongTimeFormat fi { Marker::None, false, ".", "ap.", "ip." };

// Minute and second are always 5 and 9, so each row also shows that they keep two digits even
// where the hour doesn't, as in "7.05.09".
struct LongTimeRow
{
    const char* name;
    LongTimeFormat format;
    int hour;
    const char* expected;
};

// On the 12-hour clock hours 0 and 12 both show as 12, and only the marker tells them apart; 19
// becomes 7 and 23 becomes 11.
const LongTimeRow longTimeRows[] = {
    { "24h morning", h24, 7, "07:05:09" },
    { "24h evening", h24, 19, "19:05:09" },
    { "12h trailing midnight", us, 0, "12:05:09 AM" },
    { "12h trailing noon", us, 12, "12:05:09 PM" },
    { "12h trailing evening", us, 19, "7:05:09 PM" },
    { "12h leading", ko, 23, "\uC624\uD6C4 11:05:09" },
    { "no leading zero, dot", fi, 7, "7.05.09" },
};

using LongTime = testing::TestWithParam<LongTimeRow>;

struct ShortDateRow
{
    const char* name;
    const char* pattern;
    const char* expected; // 7 March 2005
};

// Quoted text is copied without its quotes, two quotes in a row give one, and a quote left open
// runs to the end of the pattern. A single letter gives no leading zero, and "yy" keeps the last
// two digits of the year.
const ShortDateRow shortDateRows[] = {
    { "US", "M/d/yy", "3/7/05" },
    { "GB", "dd/MM/yyyy", "07/03/2005" },
    { "ISO", "yyyy-MM-dd", "2005-03-07" },
    { "quoted text", "d.MM.yy 'g'.", "7.03.05 g." },
    { "doubled quote", "d''M", "7'3" },
    { "unterminated quote", "d 'x", "7 x" },
    { "empty", "", "" },
};

using ShortDate = testing::TestWithParam<ShortDateRow>;

// The platforms hand over a locale's pattern; the runtime keeps only where the marker stands, whether the
// hour has two digits and one separator character.
struct LongTimePatternRow
{
    const char* name;
    const char* pattern;
    // The letters that stand for the marker in this pattern, as the platforms differ. With U"aA"
    // the "t" in "HH:mm:ss t" is passed over, while with U"t" the "tt" is the marker.
    const char32_t* markerLetters;
    LongTimeFormat expected;
};

// What a pattern without a usable hour falls back to as a whole: "mm:ss" and the empty pattern
// both give it unchanged.
const LongTimeFormat defaults;
const LongTimePatternRow longTimePatternRows[] = {
    { "24 hours", "HH:mm:ss", U"aA", defaults },
    { "12 hours, marker behind", "h:mm:ss AP", U"aA", { Marker::Trailing, false, ":", "am", "pm" } },
    { "marker in front", "AP h:mm:ss", U"aA", { Marker::Leading, false, ":", "am", "pm" } },
    { "Windows marker letters", "hh:mm:ss tt", U"t", { Marker::Trailing, true, ":", "am", "pm" } },
    { "a zone is no marker", "HH:mm:ss t", U"aA", defaults },
    { "dot separator", "H.mm.ss", U"aA", { Marker::None, false, ".", "AM", "PM" } },
    { "quoted word between the fields gives a colon", "HH 'h' mm 'min' ss 's'", U"aA", defaults },
    { "letters of another script give a colon",
      "a h\uC2DC m\uBD84 s\uCD08",
      U"aA",
      { Marker::Leading, false, ":", "am", "pm" } },
    { "no hour at all", "mm:ss", U"aA", defaults },
    { "empty", "", U"t", defaults },
};

using LongTimePattern = testing::TestWithParam<LongTimePatternRow>;

// One pattern followed through three steps: what is kept of it, the separator found in the kept
// text, and a date written with it.
struct ShortDatePatternRow
{
    const char* name;
    const char* pattern;
    const char* kept;
    const char* separator;
    const char* date; // 15 December 2026
};

// A pattern with month names is replaced as a whole by the ISO one rather than repaired. In "yy.
// M. d." the separator is the dot alone, though the blanks stay in the pattern and in the date.
const ShortDatePatternRow shortDatePatternRows[] = {
    { "day first", "dd/MM/yyyy", "dd/MM/yyyy", "/", "15/12/2026" },
    { "dots", "d.M.yy", "d.M.yy", ".", "15.12.26" },
    // Right-to-left marks between the fields would make the digits trade places around "Date: ".
    { "right-to-left marks", "d\u200F/M\u200F/yyyy", "d/M/yyyy", "/", "15/12/2026" },
    { "Arabic letter mark", "yyyy\u061C-MM-dd", "yyyy-MM-dd", "-", "2026-12-15" },
    { "month names give ISO", "d MMM yyyy", "yyyy-MM-dd", "-", "2026-12-15" },
    { "blank after the separator", "yy. M. d.", "yy. M. d.", ".", "26. 12. 15." },
    { "empty gives ISO", "", "yyyy-MM-dd", "-", "2026-12-15" },
};

using ShortDatePattern = testing::TestWithParam<ShortDatePatternRow>;

} // namespace

TEST_P(LongTime, Formats)
{
    const LongTimeRow& row = GetParam();
    const LocalDateTime time { 2026, 12, 15, row.hour, 5, 9, 0 };
    EXPECT_EQ(FormatLongTime(row.format, time), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, LongTime, testing::ValuesIn(longTimeRows), RowName());

TEST_P(ShortDate, Formats)
{
    const ShortDateRow& row = GetParam();
    // Month and day have one digit each, so that "M" and "MM" give different text.
    EXPECT_EQ(FormatShortDate(row.pattern, 2005, 3, 7), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, ShortDate, testing::ValuesIn(shortDateRows), RowName());

TEST_P(LongTimePattern, GivesFormat)
{
    const LongTimePatternRow& row = GetParam();
    // The texts are passed in lower case to show where the result's come from: rows with a marker
    // expect "am" and "pm", while the dot row, which has none, expects "AM" and "PM".
    const LongTimeFormat format = LongTimeFormatFromPattern(row.pattern, row.markerLetters, "am", "pm");
    // Compared member by member, so that a failure names the one that differs.
    EXPECT_EQ(format.marker, row.expected.marker);
    EXPECT_EQ(format.hourLeadingZero, row.expected.hourLeadingZero);
    EXPECT_EQ(format.separator, row.expected.separator);
    EXPECT_EQ(format.amText, row.expected.amText);
    EXPECT_EQ(format.pmText, row.expected.pmText);
}

INSTANTIATE_TEST_SUITE_P(Formats, LongTimePattern, testing::ValuesIn(longTimePatternRows), RowName());

TEST_P(ShortDatePattern, KeptSeparatorAndDate)
{
    const ShortDatePatternRow& row = GetParam();
    const std::string kept = ShortDatePatternFromPattern(row.pattern);
    EXPECT_EQ(kept, row.kept);
    // Reads the kept pattern, not the platform's, so the direction marks are gone before the
    // separator is looked for.
    EXPECT_EQ(DateSeparatorOfPattern(kept), row.separator);
    EXPECT_EQ(FormatShortDate(kept, 2026, 12, 15), row.date);
}

INSTANTIATE_TEST_SUITE_P(Formats, ShortDatePattern, testing::ValuesIn(shortDatePatternRows), RowName());

// The text the computation and the clock alarm read: two digits each, on the 24-hour clock, whatever the
// locale's own clock is, with the locale's separator.
TEST(Formats, Format24HourTime)
{
    EXPECT_EQ(Format24HourTime({ 2026, 12, 15, 0, 0, 0, 0 }), "00:00:00");
    // Milliseconds are dropped, not rounded: 9.999 seconds stay "09".
    EXPECT_EQ(Format24HourTime({ 2026, 12, 15, 7, 5, 9, 999 }), "07:05:09");
    // Without a second argument, as above, the separator is a colon.
    EXPECT_EQ(Format24HourTime({ 2026, 12, 15, 23, 59, 59, 0 }, "."), "23.59.59");
}
