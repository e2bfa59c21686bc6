// SPDX-License-Identifier: MIT
#include "maskengine.h"
#include "rowname.h"

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {
using rowprint::operator<<;

// Checks MaskEngine, the logic of a masked input field, without any window. One table covers what
// a mask looks like before input, one runs short scripts of editing steps, and one covers how the
// cursor passes over literals. The scripts go through run(), which turns each step into an engine
// call and returns the number of refusals, and the test adds these up. A last test applies random
// masks and operations and checks after every step that display, text, cursor and selection still
// agree. Every test creates its own engine.
constexpr const char32_t* TimeMask = U"!90:00:00;1;_";
// The fields after the mask say whether literals are kept in the text (1) and which character
// shows an empty position. Here "@" and the blank are literals and the three digits are optional,
// so an empty field is already complete. In TimeMask the second digit of the hour is required.
constexpr const char32_t* BeatMask = U"@ 999;1;_";

// The number in an ASCII argument of a step; 0 where there is none.
int number(std::u32string_view text)
{
    // std::stoi takes only narrow strings. The cast is harmless for the digits used in the
    // scripts; an argument that does not start with a number would make stoi throw and fail the
    // test.
    std::string ascii;
    for (const char32_t ch : text) {
        ascii += static_cast<char>(ch);
    }
    return ascii.empty() ? 0 : std::stoi(ascii);
}

// Runs one step of a script such as "type 07:30", "cursor 3", "select 0 8", "delete", "backspace",
// "insert @ 50", "set 7:30", "sep ." (time separator). Returns how many keys or characters were refused.
int run(MaskEngine& engine, std::u32string_view step)
{
    const std::size_t space = step.find(U' ');
    const std::u32string_view verb = step.substr(0, space);
    // Without the check, npos + 1 would wrap to 0 and a step such as "delete" would become its own
    // argument. Only the first blank separates, so "set  7:30:00" passes " 7:30:00" with its
    // leading blank.
    const std::u32string_view argument = space == std::u32string_view::npos ? U"" : step.substr(space + 1);
    if (verb == U"type") {
        int refused = 0;
        // Characters are sent one by one, as keys are. A refused one does not stop the rest, so
        // "0x7:3a" still enters 0, 7 and 3 and counts 2 refusals.
        for (const char32_t ch : argument) {
            refused += engine.typeChar(ch) ? 0 : 1;
        }
        return refused;
    }
    if (verb == U"cursor") {
        engine.setCursor(number(argument));
        return 0;
    }
    if (verb == U"select") {
        const std::size_t between = argument.find(U' ');
        // The end is exclusive: "select 1 4" covers positions 1 to 3, so deleting it turns
        // "07:30:00" into "0 : 0:00".
        engine.setSelection(number(argument.substr(0, between)), number(argument.substr(between + 1)));
        return 0;
    }
    if (verb == U"delete") {
        // The engine reports whether it deleted something. That is turned around here so that all
        // steps count refusals in the same way.
        return engine.deleteForward() ? 0 : 1;
    }
    if (verb == U"backspace") {
        return engine.deleteBackward() ? 0 : 1;
    }
    if (verb == U"insert") {
        // Returns the number of characters that did not fit, unlike typeChar, so it needs no
        // conversion.
        return engine.insertText(argument);
    }
    if (verb == U"set") {
        return engine.setText(argument);
    }
    if (verb == U"sep") {
        engine.setTimeSeparator(argument);
        return 0;
    }
    // A misspelled verb would otherwise do nothing and might leave the row passing.
    ADD_FAILURE() << "unknown step";
    return 0;
}

// The display shows the blank character at empty positions, while the text has a space there. Both
// are listed because a mask ending in ";0" also drops the literals from the text.
struct LayoutRow
{
    const char* name;
    const char32_t* mask;
    const char32_t* timeSeparator;
    const char32_t* dateSeparator;
    const char32_t* display;
    const char32_t* text;
    // The position in the display, counted from 0 with literals included; -1 when nothing required
    // is empty.
    int firstEmptyRequired;
};

// The last two fields are read from the end of the mask: in "99;99;1;*" they are "1" and "*", so
// the first semicolon remains as a literal and the display is "**;**".
const LayoutRow layoutRows[] = {
    { "time", TimeMask, U":", U"/", U"__:__:__", U"  :  :  ", 1 },
    { "time under a dot locale", TimeMask, U".", U"/", U"__.__.__", U"  .  .  ", 1 },
    { "beat", BeatMask, U":", U"/", U"@ ___", U"@    ", -1 },
    { "date separator", U"00/00/0000;1;_", U":", U".", U"__.__.____", U"  .  .    ", 0 },
    { "multi-byte separator is one position", U"99:99;1;_", U"\u00b7", U"/", U"__\u00b7__", U"  \u00b7  ", -1 },
    { "separator of several characters", U"99:99", U" h ", U"/", U"__ h __", U"   h   ", -1 },
    { "empty separator means the default", U"99:99", U"", U"", U"__:__", U"  :  ", -1 },
    { "escaped mask characters are literals", U"\\L\\0\\:\\\\9", U":", U"/", U"L0:\\_", U"L0:\\ ", -1 },
    { "semicolon before the two fields is a literal", U"99;99;1;*", U":", U"/", U"**;**", U"  ;  ", -1 },
    { "literals dropped with ;0", U"L-9;0;_", U":", U"/", U"_-_", U"  ", 0 },
    { "keep field alone", U"a9;1", U":", U"/", U"__", U"  ", -1 },
    { "blank character", U"C0;1; ", U":", U"/", U"  ", U"  ", 0 },
    { "unprintable blank falls back", U"99;1;\t", U":", U"/", U"__", U"  ", -1 },
    { "trailing backslash dropped", U"9\\", U":", U"/", U"_", U" ", -1 },
    { "every class", U"09#LlAaCc", U":", U"/", U"_________", U"         ", 0 },
    { "only flags", U"!;0;_", U":", U"/", U"", U"", -1 },
    { "empty mask", U"", U":", U"/", U"", U"", -1 },
};

using MaskLayout = testing::TestWithParam<LayoutRow>;

// A script, and the state expected after its last step; the states in between are not checked.
struct EditingRow
{
    const char* name;
    const char32_t* mask;
    // The views point into string literals, which live as long as the program, so storing them in
    // the table is valid.
    std::vector<std::u32string_view> steps;
    const char32_t* text;
    const char32_t* display;
    int cursor;
    // The sum over all steps, refused deletions included.
    int refused;
};

// Under the dot separator, typing "7:30" puts 7 at position 0, refuses the colon, puts 3 at
// position 1 and passes the literal to put 0 at position 3. That gives "73.0 .  " with the cursor
// at 4 and one refusal.
const EditingRow editingRows[] = {
    // Time field.
    { "time untouched", TimeMask, {}, U"  :  :  ", U"__:__:__", 0, 0 },
    { "time in full", TimeMask, { U"type 07:30:00" }, U"07:30:00", U"07:30:00", 8, 0 },
    { "time digits only", TimeMask, { U"type 073000" }, U"07:30:00", U"07:30:00", 8, 0 },
    { "separator moves the blank of the hour to the front",
      TimeMask,
      { U"type 7:30:00" },
      U" 7:30:00",
      U"_7:30:00",
      8,
      0 },
    { "first hour position passed over", TimeMask, { U"cursor 1", U"type 73000" }, U" 7:30:00", U"_7:30:00", 8, 0 },
    { "separator in an empty section skips it", TimeMask, { U"type 12::45" }, U"12:  :45", U"12:__:45", 8, 0 },
    { "separator typed before a literal",
      TimeMask,
      { U"type 1", U"cursor 2", U"type :" },
      U" 1:  :  ",
      U"_1:__:__",
      3,
      0 },
    { "letters refused", TimeMask, { U"type 0x7:3a" }, U"07:3 :  ", U"07:3_:__", 4, 2 },
    { "keys past the end refused", TimeMask, { U"type 123456789" }, U"12:34:56", U"12:34:56", 8, 3 },
    { "sign refused in a digit", TimeMask, { U"type -" }, U"  :  :  ", U"__:__:__", 0, 1 },
    { "backspace over the separator", TimeMask, { U"type 0730", U"backspace" }, U"07:3 :  ", U"07:3_:__", 4, 0 },
    { "backspace at the start refused", TimeMask, { U"backspace" }, U"  :  :  ", U"__:__:__", 0, 1 },
    { "delete empties a position and keeps the cursor",
      TimeMask,
      { U"type 07:30:00", U"cursor 1", U"delete" },
      U"0 :30:00",
      U"0_:30:00",
      1,
      0 },
    { "delete on a literal empties the next position",
      TimeMask,
      { U"type 07:30:00", U"cursor 2", U"delete" },
      U"07: 0:00",
      U"07:_0:00",
      3,
      0 },
    { "delete at the end refused", TimeMask, { U"type 07:30:00", U"delete" }, U"07:30:00", U"07:30:00", 8, 1 },
    { "delete a selection", TimeMask, { U"type 07:30:00", U"select 1 4", U"delete" }, U"0 : 0:00", U"0_:_0:00", 1, 0 },
    { "typing replaces the selection",
      TimeMask,
      { U"type 07:30:00", U"select 0 8", U"type 9" },
      U"9 :  :  ",
      U"9_:__:__",
      1,
      0 },
    { "dot locale", TimeMask, { U"sep .", U"type 7.30.00" }, U" 7.30.00", U"_7.30.00", 8, 0 },
    { "colon refused under a dot locale", TimeMask, { U"sep .", U"type 7:30" }, U"73.0 .  ", U"73.0_.__", 4, 1 },
    { "separator change keeps the values", TimeMask, { U"type 07:30:00", U"sep ." }, U"07.30.00", U"07.30.00", 8, 0 },
    { "sign cannot move onto a digit", U"!#0:00;1;_", { U"type -:" }, U"- :  ", U"-_:__", 3, 0 },
    { "without ! the blanks go to the back",
      U"99:99;1;_",
      { U"cursor 1", U"type 7", U"cursor 1", U"type :" },
      U"7 :  ",
      U"7_:__",
      3,
      0 },

    // Beat field.
    { "beat untouched", BeatMask, {}, U"@    ", U"@ ___", 0, 0 },
    { "beat 500", BeatMask, { U"type 500" }, U"@ 500", U"@ 500", 5, 0 },
    { "beat 50", BeatMask, { U"type 50" }, U"@ 50 ", U"@ 50_", 4, 0 },
    { "beat prefix typed", BeatMask, { U"type @5" }, U"@ 5  ", U"@ 5__", 3, 0 },
    { "beat blank refused", BeatMask, { U"type 5 0" }, U"@ 50 ", U"@ 50_", 4, 1 },

    // Other classes.
    { "letters and the literal after them", U"LLL-aa;1;_", { U"type ab1-x9" }, U"ab -x9", U"ab_-x9", 6, 1 },
    { "letters outside ASCII", U"LL;1;_", { U"type \u00e9\u0416" }, U"\u00e9\u0416", U"\u00e9\u0416", 2, 0 },
    { "sign position", U"#99;1;_", { U"type +-1" }, U"+1 ", U"+1_", 2, 1 },
    { "blank leaves a character position empty", U"ccc;1;_", { U"type a b" }, U"a b", U"a_b", 3, 0 },
    { "any literal of the run passes it", U"99 h 99", { U"type 12h34" }, U"12 h 34", U"12 h 34", 7, 0 },
    { "literals dropped from the text", U"00:00;0;_", { U"type 1230" }, U"1230", U"12:30", 5, 0 },

    // Text from a program or the clipboard.
    { "set time with blank hour", TimeMask, { U"set  7:30:00" }, U" 7:30:00", U"_7:30:00", 8, 0 },
    { "set time as the field yields it", TimeMask, { U"set  7:30:  " }, U" 7:30:  ", U"_7:30:__", 8, 0 },
    { "set short time", TimeMask, { U"set 7:3" }, U" 7:3 :  ", U"_7:3_:__", 4, 0 },
    { "set beat with inner blank", BeatMask, { U"set @ 5 0" }, U"@ 5 0", U"@ 5_0", 5, 0 },
    { "set beat digits", BeatMask, { U"set 50" }, U"@ 50 ", U"@ 50_", 4, 0 },
    { "set replaces earlier values", TimeMask, { U"type 07:30:00", U"set 1" }, U"1 :  :  ", U"1_:__:__", 1, 0 },
    { "insert keeps what fits", TimeMask, { U"insert 12:3x4" }, U"12:34:  ", U"12:34:__", 6, 1 },
    { "insert at the cursor", TimeMask, { U"type 07", U"insert 3000" }, U"07:30:00", U"07:30:00", 8, 0 },
    { "insert past the end", BeatMask, { U"insert 12345" }, U"@ 123", U"@ 123", 5, 2 },
    { "displayed blanks insert as empty", TimeMask, { U"insert _7:3_:__" }, U" 7:3 :  ", U"_7:3_:__", 8, 0 },
};

using MaskEditing = testing::TestWithParam<EditingRow>;

// Moving backward may still end further right: with only literals before the cursor there is no
// position to stop at, so the search turns around.
struct SkipRow
{
    const char* name;
    const char32_t* mask;
    int from;
    bool backward;
    int to;
};

// In TimeMask position 2 is the first separator, so the way leads to 3 or to 1. In BeatMask
// positions 0 and 1 are literals, so Home ends at 2. If the whole mask is literals, the result is
// the end.
const SkipRow skipRows[] = {
    { "right onto a separator", TimeMask, 2, false, 3 },
    { "left onto a separator", TimeMask, 2, true, 1 },
    { "home onto a prefix", BeatMask, 0, true, 2 },
    { "editable stays", BeatMask, 3, false, 3 },
    { "end stays", BeatMask, 5, true, 5 },
    { "trailing literal goes to the end", U"99 h", 2, false, 4 },
    { "out of range clamps", TimeMask, 99, false, 8 },
    { "literals only", U"--", 0, true, 2 },
};

using MaskCursor = testing::TestWithParam<SkipRow>;

} // namespace

TEST_P(MaskLayout, DisplayTextAndRequired)
{
    const LayoutRow& row = GetParam();
    MaskEngine engine;
    // The separators are set before the mask here. A change with a mask already loaded is covered
    // by the "sep" steps and by the random test.
    engine.setTimeSeparator(row.timeSeparator);
    engine.setDateSeparator(row.dateSeparator);
    engine.setMask(row.mask);

    const std::u32string display(row.display);
    EXPECT_EQ(engine.displayText(), display);
    EXPECT_EQ(engine.text(), std::u32string(row.text));
    // The size counts positions on display, not characters of the mask: "99:99" with the separator
    // " h " has 7.
    EXPECT_EQ(engine.size(), static_cast<int>(display.size()));
    EXPECT_EQ(engine.firstEmptyRequired(), row.firstEmptyRequired);
    // Completeness and the first empty required position must tell the same story, or a caller
    // could reject a field without finding a place to send the cursor.
    EXPECT_EQ(engine.isComplete(), row.firstEmptyRequired < 0);
}

INSTANTIATE_TEST_SUITE_P(MaskEngine, MaskLayout, testing::ValuesIn(layoutRows), RowName());

TEST_P(MaskEditing, Steps)
{
    const EditingRow& row = GetParam();
    // No separators are set, so the defaults ":" and "/" apply until a script changes one.
    MaskEngine engine(row.mask);
    int refusedSeen = 0;
    for (const std::u32string_view step : row.steps) {
        refusedSeen += run(engine, step);
    }

    EXPECT_EQ(engine.text(), std::u32string(row.text));
    EXPECT_EQ(engine.displayText(), std::u32string(row.display));
    EXPECT_EQ(engine.cursor(), row.cursor);
    // Counting the refusals catches keys that were dropped silently, which the final text alone
    // would not show.
    EXPECT_EQ(refusedSeen, row.refused);
}

INSTANTIATE_TEST_SUITE_P(MaskEngine, MaskEditing, testing::ValuesIn(editingRows), RowName());

TEST(MaskEngine, RefusedKeyChangesNothing)
{
    // A refused key must leave the selection alone: the user's next key still replaces it.
    MaskEngine engine(TimeMask);
    engine.setText(U"07:30:00");
    // Covers positions 3 and 4, the two digits of the minutes.
    engine.setSelection(3, 5);
    EXPECT_FALSE(engine.typeChar(U'x'));
    EXPECT_EQ(engine.text(), U"07:30:00");
    EXPECT_TRUE(engine.hasSelection());
    EXPECT_EQ(engine.selectionStart(), 3);
    EXPECT_EQ(engine.selectionEnd(), 5);

    EXPECT_TRUE(engine.typeChar(U'4'));
    // The accepted key empties the whole selection first and then fills position 3, so the old 0
    // of the minutes is gone as well.
    EXPECT_EQ(engine.text(), U"07:4 :00");
}

TEST_P(MaskCursor, SkipsLiterals)
{
    const SkipRow& row = GetParam();
    // The result depends on the mask and the arguments alone, so a fresh engine without input is
    // enough.
    EXPECT_EQ(MaskEngine(row.mask).skipLiterals(row.from, row.backward), row.to);
}

INSTANTIATE_TEST_SUITE_P(MaskEngine, MaskCursor, testing::ValuesIn(skipRows), RowName());

TEST(MaskEngine, AnyMaskAndInputKeepsTheFieldConsistent)
{
    // Random masks and random operations, seeded so a failure repeats. Whatever happens, the field must stay
    // self-consistent, a refused key must change nothing, and the text it yields must load back unchanged.
    const std::u32string alphabet = U"09#LlAaCc\\:/!;;_@ -x\u00e9\u00b7\U0001F600\t";
    const int letters = static_cast<int>(alphabet.size());
    // The generator yields the same numbers everywhere, but the distribution below may differ
    // between standard libraries, so a failing round repeats only with the same library.
    std::mt19937 random(20240611);
    // Yields 0 to bound - 1. The bound must be at least 1, which is why the calls below add to
    // sizes that may be 0.
    const auto pick = [&random](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
    const auto randomText = [&](int maxLength) {
        std::u32string text;
        const int length = pick(maxLength + 1);
        for (int i = 0; i < length; ++i) {
            // One character in eight comes from the whole code range and 16 values beyond its end
            // at 0x10FFFF, surrogates included, so the engine also meets values that are no
            // characters.
            text.push_back(pick(8) == 0 ? static_cast<char32_t>(pick(0x110000 + 16)) : alphabet[pick(letters)]);
        }
        return text;
    };

    for (int round = 0; round < 400; ++round) {
        // Adds the round to each failure message, since the random values themselves are not
        // printed.
        SCOPED_TRACE(testing::Message() << "round " << round);
        MaskEngine engine;
        engine.setTimeSeparator(randomText(3));
        engine.setMask(randomText(24));
        for (int step = 0; step < 40; ++step) {
            const int n = engine.size();
            const std::u32string before = engine.contents();
            const int cursorBefore = engine.cursor();
            // Typing gets three of the ten cases, so that fields fill up; a new mask gets only
            // one, or most values would be lost before much had happened.
            switch (pick(10)) {
            case 0:
            case 1:
            case 2:
                if (!engine.typeChar(alphabet[pick(letters)])) {
                    ASSERT_EQ(engine.contents(), before);
                    ASSERT_EQ(engine.cursor(), cursorBefore);
                }
                break;
            case 3:
                engine.deleteForward();
                break;
            case 4:
                engine.deleteBackward();
                break;
            case 5:
                // Yields -3 to n + 3, so the cursor is also sent before the start and past the
                // end.
                engine.setCursor(pick(n + 7) - 3);
                break;
            case 6:
                // The two ends may arrive in the wrong order or out of range; the checks below
                // demand an ordered selection within the field all the same.
                engine.setSelection(pick(n + 7) - 3, pick(n + 7) - 3);
                break;
            case 7:
                engine.insertText(randomText(12));
                break;
            case 8:
                // Changes the separator while values are in the field. Its length may change too,
                // which shifts all the positions behind it, so cursor and selection have to
                // follow.
                engine.setTimeSeparator(randomText(2));
                break;
            default:
                engine.setMask(randomText(24));
                break;
            }

            const std::u32string display = engine.displayText();
            // An assertion and not an expectation: the loop below indexes display by position,
            // which would run past its end if the sizes differed.
            ASSERT_EQ(static_cast<int>(display.size()), engine.size());
            ASSERT_TRUE(engine.cursor() >= 0 && engine.cursor() <= engine.size());
            ASSERT_LE(engine.selectionStart(), engine.selectionEnd());
            ASSERT_LE(engine.selectionEnd(), engine.size());
            int editable = 0;
            bool blankAsValue = false;
            for (int i = 0; i < engine.size(); ++i) {
                if (engine.isLiteral(i)) {
                    continue;
                }
                ++editable;
                const char32_t shown = display[i];
                // Each position shows either the blank character or a value its class accepts, so
                // no operation can push a character to a place that would refuse it when typed.
                ASSERT_TRUE(engine.isEmptyAt(i) ? shown == engine.blankChar()
                                                : MaskEngine::fits(engine.kind(i), shown));
                // With "x" as the blank character, a typed "x" looks exactly like an empty
                // position. One such value is enough to rule out the reload below.
                blankAsValue = blankAsValue || (!engine.isEmptyAt(i) && shown == engine.blankChar());
                if (engine.isRequired(i) && engine.isEmptyAt(i)) {
                    // An earlier empty position is allowed as the answer, but never a later one or
                    // none.
                    ASSERT_TRUE(engine.firstEmptyRequired() >= 0 && engine.firstEmptyRequired() <= i);
                }
            }
            // With literals kept, the text has one character per position; otherwise only editable
            // positions count, as in "L-9;0;_", which yields 2 characters for a display of 3.
            ASSERT_EQ(static_cast<int>(engine.text().size()), engine.keepsLiterals() ? engine.size() : editable);

            // A value equal to the blank character reads back as a blank: the one ambiguity of the format.
            if (engine.keepsLiterals() && !blankAsValue) {
                MaskEngine copy(engine.mask());
                copy.setTimeSeparator(engine.timeSeparator());
                // Empty positions are spaces in the text, and they must be taken as such without a
                // refusal. Comparing the contents then proves that every value returned to its own
                // position.
                ASSERT_EQ(copy.setText(engine.text()), 0);
                ASSERT_EQ(copy.contents(), engine.contents());
            }
        }
    }
}
