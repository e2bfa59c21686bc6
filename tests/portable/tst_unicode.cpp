// SPDX-License-Identifier: MIT
#include "rowname.h"
#include "unicode.h"

#include <string>

namespace {
using rowprint::operator<<;

struct RoundTripRow
{
    const char* name;
    std::string utf8;
    std::u32string codePoints;
    std::u16string utf16;
};

const RoundTripRow roundTripRows[] = {
    { "ASCII", "07:30:00", U"07:30:00", u"07:30:00" },
    { "two bytes", "Ung\xC3\xBCltiger", U"Ung\u00FCltiger", u"Ung\u00FCltiger" },
    { "three bytes", "\xEC\x98\xA4\xED\x9B\x84 7", U"\uC624\uD6C4 7", u"\uC624\uD6C4 7" },
    // Outside the basic plane: one code point, a surrogate pair in UTF-16.
    { "four bytes", "a\xF0\x9F\x95\x90z", U"a\U0001F550z", u"a\U0001F550z" },
    { "empty", "", U"", u"" },
};

using Utf8RoundTrip = testing::TestWithParam<RoundTripRow>;

// Each malformed sequence reads as replacement characters; `written` is what comes out again, which
// is valid UTF-8 whatever came in.
struct MalformedRow
{
    const char* name;
    const char* bytes;
    const char32_t* read;
    const char* written;
};

const MalformedRow malformedRows[] = {
    { "lone continuation", "a\x80z", U"a\uFFFDz", "a\uFFFDz" },
    { "truncated at the end", "a\xE2\x82", U"a\uFFFD\uFFFD", "a\uFFFD\uFFFD" },
    { "overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD", "\uFFFD\uFFFD" },
    { "encoded surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", "\uFFFD\uFFFD\uFFFD" },
    { "beyond the last code point", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", "\uFFFD\uFFFD\uFFFD\uFFFD" },
};

using MalformedUtf8 = testing::TestWithParam<MalformedRow>;

} // namespace

TEST_P(Utf8RoundTrip, ConvertsAndBack)
{
    const RoundTripRow& row = GetParam();
    const std::u32string points = Utf8ToU32(row.utf8);
    EXPECT_EQ(points, row.codePoints);
    EXPECT_EQ(U32ToUtf8(points), row.utf8);
    const std::u16string units = Utf8ToUtf16(row.utf8);
    EXPECT_EQ(units, row.utf16);
    EXPECT_EQ(Utf16ToUtf8(units), row.utf8);
}

INSTANTIATE_TEST_SUITE_P(Unicode, Utf8RoundTrip, testing::ValuesIn(roundTripRows), RowName());

TEST_P(MalformedUtf8, ReadsAsReplacement)
{
    const MalformedRow& row = GetParam();
    const std::u32string read(row.read);
    EXPECT_EQ(Utf8ToU32(row.bytes), read);
    // Every character read lies in the basic plane: one UTF-16 unit each.
    EXPECT_EQ(Utf8ToUtf16(row.bytes), std::u16string(read.begin(), read.end()));
    EXPECT_EQ(U32ToUtf8(Utf8ToU32(row.bytes)), row.written);
}

INSTANTIATE_TEST_SUITE_P(Unicode, MalformedUtf8, testing::ValuesIn(malformedRows), RowName());

TEST(Unicode, Utf16IndexesCountPairsOnce)
{
    // "a", a character outside the basic plane (two units), "b".
    const std::u16string text = Utf8ToUtf16("a\xF0\x9F\x95\x90"
                                            "b");
    EXPECT_EQ(text.size(), std::size_t { 4 });
    EXPECT_EQ(Utf16IndexOf(text, 0), 0);
    EXPECT_EQ(Utf16IndexOf(text, 1), 1);
    EXPECT_EQ(Utf16IndexOf(text, 2), 3);
    EXPECT_EQ(Utf16IndexOf(text, 3), 4);
    EXPECT_EQ(Utf16IndexOf(text, 9), 4); // clamped
    EXPECT_EQ(CodePointsBefore(text, 3), 2);
    EXPECT_EQ(CodePointsBefore(text, 4), 3);
    EXPECT_EQ(CodePointsBefore(text, 99), 3);
}
