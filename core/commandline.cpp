// SPDX-License-Identifier: MIT
#include "commandline.h"

#include <string_view>

namespace {

constexpr std::string_view helpText = R"(Usage: tavrin [--help | --version]
A small desktop clock for Internet Time: the day in 1000 beats counted from
midnight BMT, shown beside the local time and the BMT date. Right-click the
clock for its menu: the two display modes, About, the hour offset to BMT, the
bell, and Quit. Nothing is saved between runs.

  --help     show this help and exit
  --version  show the version and exit
)";

// As GNU tools exit on a command line they refuse, apart from the program's own failures.
constexpr int usageStatus = 2;

} // namespace

std::optional<CommandLineAnswer> AnswerCommandLine(int argc, const char* const* argv)
{
    if (argc <= 1) {
        return std::nullopt;
    }
    const std::string_view first = argv[1];
    const bool known = first == "--help" || first == "--version";
    if (argc == 2 && known) {
        return CommandLineAnswer { 0, first == "--help" ? std::string(helpText) : "tavrin " TAVRIN_VERSION "\n", {} };
    }
    // The first word that doesn't belong: an option of its own, or anything after a known one.
    const std::string unexpected = known ? argv[2] : argv[1];
    CommandLineAnswer refusal { usageStatus, {}, {} };
    refusal.err = unexpected.starts_with('-') ? "tavrin: unrecognized option '" + unexpected + "'\n"
                                              : "tavrin: takes no arguments, but was given '" + unexpected + "'\n";
    refusal.err += "Try 'tavrin --help' for more information.\n";
    return refusal;
}
