// SPDX-License-Identifier: MIT
#include "rowname.h"
#include "sysutils.h"

#include <string>

namespace {
using rowprint::operator<<;

// Checks the conversions between text and 32-bit integers. Each table row becomes one test that
// sends its text through the quiet and the throwing form, then either takes the value through
// IntToStr and back or checks the exception's message. A separate test pins IntToStr's exact
// output, because the way back would also accept another readable spelling such as "+2".
struct StrToIntRow
{
    const char* name;
    // Holds its own length, so the "NUL after" row keeps both bytes instead of ending at the 5.
    std::string text;
    bool accepted;
    // Compared only in accepted rows; the 0 in the others is a filler.
    int value;
};

// Hex digits fill the 32-bit pattern, so $FFFFFFFF is -1, while decimal 2147483648 is out of
// range.
const StrToIntRow strToIntRows[] = {
    { "minus one", "-1", true, -1 },
    { "plus two", "+2", true, 2 },
    { "leading blank", " 5", true, 5 },
    { "hex A", "$A", true, 10 },
    { "hex all ones", "$FFFFFFFF", true, -1 },
    { "hex lower case", "$7fffffff", true, 2147483647 },
    { "signed hex", "-$10", true, -16 },
    { "lowest", "-2147483648", true, -2147483647 - 1 },
    { "highest", "2147483647", true, 2147483647 },
    { "leading zeros", "0000000000007", true, 7 },
    { "trailing blank", "5 ", false, 0 },
    { "fraction", "1.5", false, 0 },
    { "empty", "", false, 0 },
    { "blanks only", "   ", false, 0 },
    { "above highest", "2147483648", false, 0 },
    { "below lowest", "-2147483649", false, 0 },
    { "nine hex digits", "$100000000", false, 0 },
    { "dollar alone", "$", false, 0 },
    { "plus alone", "+", false, 0 },
    { "minus alone", "-", false, 0 },
    { "bad hex digit", "$G", false, 0 },
    { "C hex prefix", "0x10", false, 0 },
    { "two signs", "+-1", false, 0 },
    { "full-width digits", "\xEF\xBC\x91\xEF\xBC\x92", false, 0 },
    { "Arabic-Indic digits", "\xD9\xA1\xD9\xA2", false, 0 },
    { "tab before", "\t5", false, 0 },
    { "NUL after", std::string("5\0", 2), false, 0 },
    { "newline after", "5\n", false, 0 },
    { "letters", "\u00E4bc", false, 0 },
    { "10000 digits", std::string(10000, '1'), false, 0 },
};

using IntegerText = testing::TestWithParam<StrToIntRow>;

} // namespace

TEST_P(IntegerText, ConvertsOrRaises)
{
    const StrToIntRow& row = GetParam();
    // The quiet form agrees, and an accepted value is written back in plain decimal that reads the same.
    std::int32_t quiet = 12345;
    EXPECT_EQ(TryStrToInt(row.text, quiet), row.accepted);
    if (row.accepted) {
        EXPECT_EQ(StrToInt(row.text), row.value);
        // No row expects 12345, so a conversion that reports success without storing its result
        // fails here.
        EXPECT_EQ(quiet, row.value);
        EXPECT_EQ(StrToInt(IntToStr(row.value)), row.value);
        return;
    }
    try {
        StrToInt(row.text);
        // Reached only if StrToInt returned instead of throwing.
        FAIL() << "accepted a text that is no integer";
    } catch (const EConvertError& e) {
        // The message quotes the text exactly as it was given.
        EXPECT_EQ(e.Message, "'" + row.text + "' ist kein gültiger Integerwert");
    }
}

INSTANTIATE_TEST_SUITE_P(SysUtils, IntegerText, testing::ValuesIn(strToIntRows), RowName());

TEST(SysUtils, IntToStrWritesPlainDecimal)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(500), "500");
    EXPECT_EQ(IntToStr(-250), "-250");
    EXPECT_EQ(IntToStr(2147483647), "2147483647");
    // Written as a subtraction because 2147483648 does not fit an int; this value has no positive
    // counterpart to negate into.
    EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
}
