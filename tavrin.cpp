// SPDX-License-Identifier: MIT
#include "clock.h"
#include "commandline.h"
#include "executil.h"
#include "tapplication.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"

#include <cstdio>
#include <optional>

namespace {

// Prints the command line's answer, if there is one, and returns the status to exit with; nothing where
// the clock starts. Runs before any window exists, so it needs no display.
std::optional<int> handleCommandLine(int argc, const char* const* argv)
{
    if (!TAVRIN_CONSOLE) {
        // Nothing would show an answer, and the shell hands the program a file dropped on its icon: the
        // clock starts and leaves its arguments alone, as it always did.
        return std::nullopt;
    }
    const std::optional<CommandLineAnswer> answer = AnswerCommandLine(argc, argv);
    if (!answer) {
        return std::nullopt;
    }
    std::fputs(answer->out.c_str(), stdout);
    std::fputs(answer->err.c_str(), stderr);
    return answer->status;
}

} // namespace

int main(int argc, char* argv[])
{
    if (const auto status = handleCommandLine(argc, argv)) {
        return *status;
    }
    TApplication application;
    if (!application.Initialize(argc, argv)) {
        return 1;
    }
    application.SetTitle("Tavrin");
    application.ReportLaunchFailures(&DefaultExecPlatform());
    application.CreateForm(Form1, SystemClock(), DefaultExecPlatform());
    application.CreateForm(Form2);
    application.CreateForm(Form3, DefaultExecPlatform());
    application.CreateForm(Form4);
    return application.Run();
}
