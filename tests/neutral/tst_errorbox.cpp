// SPDX-License-Identifier: MIT
// What the error box shows of a message: all of it while it fits the screen, wrapped by the box; only a
// message taller than the screen loses lines from its middle.
#include "backend.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// One unit per character, as if every character were as wide as the next.
int characters(const std::string& text)
{
    int count = 0;
    for (const unsigned char c : text) {
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

const std::string MaskMessage
    = "Ung\u00fcltiger Eingabewert. Benutzen Sie die ESC-Taste, um die \u00c4nderungen r\u00fcckg\u00e4ngig zu machen.";

struct Case
{
    const char* name;
    std::string message;
    int maxWidth;
    int maxLines;
    std::string shown; // empty: the message itself
};

class FitErrorTextTest : public testing::TestWithParam<Case>
{
};

TEST_P(FitErrorTextTest, ShowsTheMessageWholeWhileItFits)
{
    const Case& c = GetParam();
    const std::string shown = FitErrorText(c.message, c.maxWidth, characters, c.maxLines);
    EXPECT_EQ(shown, c.shown.empty() ? c.message : c.shown);
    for (const std::string& line : linesOf(shown)) {
        // A line wider than the box is the box's to wrap at its blanks; one without any must fit.
        if (line.find(' ') == std::string::npos) {
            EXPECT_LE(characters(line), c.maxWidth) << line;
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Messages, FitErrorTextTest, testing::Values(
    Case { "short", "'x' ist kein g\u00fcltiger Integerwert.", 40, 10, "" },
    // The mask's message at 200 % on a small screen: wider than the box, wrapped by it, never cut.
    Case { "wider_than_the_box", MaskMessage, 40, 10, "" },
    Case { "lines_of_its_own", "first line\nsecond line\n\nfourth", 20, 4, "" },
    // A word the box can't wrap is broken where it reaches the edge; nothing of it is lost.
    Case { "unbroken_word", "'" + std::string(25, 'a') + "' ist kein", 10, 10,
           "'aaaaaaaaa\naaaaaaaaaa\naaaaaa' ist kein" },
    // Taller than the box may be: the middle goes, the start and the end stay.
    Case { "taller_than_the_screen", "one two three four five six seven", 5, 3, "one\n\u2026\nseven" },
    Case { "many_lines", "1\n2\n3\n4\n5\n6\n7\n8", 5, 5, "1\n2\n\u2026\n7\n8" }),
    [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });
// clang-format on

} // namespace
