// SPDX-License-Identifier: MIT
#include "commandline.h"
#include "rowname.h"

#include <string>
#include <string_view>
#include <vector>

namespace {
using rowprint::operator<<;

// The arguments exclude the program's name, which the test puts in front.
struct AnswerRow
{
    const char* name;
    std::vector<std::string> arguments;
    int status;
    // Compared as a prefix, so the help may go on after its usage line. An empty string is a
    // prefix of anything, which is why a refusal checks separately that nothing was printed.
    const char* out; // the start of standard output
    const char* err; // the first line of standard error
};

// A leading dash decides between the two refusals. A known option doesn't excuse what follows it:
// "--help --version" is refused for its second argument.
const AnswerRow answerRows[] = {
    { "version", { "--version" }, 0, "tavrin 1.0\n", "" },
    { "help", { "--help" }, 0, "Usage: tavrin [--help | --version]\n", "" },
    { "option of the toolkit", { "-platform", "xcb" }, 2, "", "tavrin: unrecognized option '-platform'\n" },
    { "a file", { "alarm.ogg" }, 2, "", "tavrin: takes no arguments, but was given 'alarm.ogg'\n" },
    { "after a known one", { "--help", "--version" }, 2, "", "tavrin: unrecognized option '--version'\n" },
    { "empty", { "" }, 2, "", "tavrin: takes no arguments, but was given ''\n" },
};

using CommandLineAnswers = testing::TestWithParam<AnswerRow>;

} // namespace

// An empty result means there is nothing to answer and the program goes on to start.
TEST(CommandLine, NoArgumentsStartTheClock)
{
    const char* argv[] = { "tavrin", nullptr };
    EXPECT_FALSE(AnswerCommandLine(1, argv));
}

TEST_P(CommandLineAnswers, StatusAndOutput)
{
    const AnswerRow& row = GetParam();
    // Holds borrowed pointers only; the strings belong to the row, which outlives the call.
    std::vector<const char*> argv { "tavrin" };
    for (const std::string& argument : row.arguments) {
        argv.push_back(argument.c_str());
    }
    // Closes the array with a null pointer, as main's argv is, and the count below leaves it out:
    // two arguments make four entries and a count of 3.
    argv.push_back(nullptr);

    const auto answer = AnswerCommandLine(static_cast<int>(argv.size() - 1), argv.data());
    // Has to be an ASSERT, as the lines below dereference the answer.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, row.status);
    EXPECT_TRUE(answer->out.starts_with(row.out)) << answer->out;
    if (std::string_view(row.err).empty()) {
        EXPECT_TRUE(answer->err.empty()) << answer->err;
    } else {
        // A refusal says what was refused, then where to read on; it prints nothing on standard output.
        EXPECT_EQ(answer->err, std::string(row.err) + "Try 'tavrin --help' for more information.\n");
        EXPECT_TRUE(answer->out.empty()) << answer->out;
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLine, CommandLineAnswers, testing::ValuesIn(answerRows), RowName());
