// SPDX-License-Identifier: MIT
// The command line: the clock takes no arguments but the two every packaged program answers.
#pragma once

#include <optional>
#include <string>

struct CommandLineAnswer
{
    int status = 0; // the program's exit status
    std::string out; // for standard output
    std::string err; // for standard error
};

// The answer to --help or --version, or the refusal of anything else; nothing for an empty command line,
// where the clock starts.
std::optional<CommandLineAnswer> AnswerCommandLine(int argc, const char* const* argv);
