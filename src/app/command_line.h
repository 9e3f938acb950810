// The program's command line: --help and --version, answered before any
// window system is reached, so they work in a terminal without a display.
// Anything else is left to Qt, which takes its own options (-platform, ...).
#pragma once

#include <optional>

// Prints the help or the version to standard output and returns the exit
// status when the command line asks for one; nullopt when the program runs.
std::optional<int> answerCommandLine(int argc, const char* const* argv);
