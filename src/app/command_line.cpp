/*
 * Answers the first help or version option among the arguments by printing to standard output and
 * returning exit status 0; when neither appears, it returns nullopt and leaves every argument,
 * Qt's included, untouched.
 */
#include "app/command_line.h"

#include <cstdio>
#include <string_view>

namespace {

// TRACKER_SYSTEM_PROGRAM_FOLDER is spliced in by string-literal concatenation, so the whole text
// is one null-terminated literal and data() can go straight to fputs.
constexpr std::string_view kHelp =
    "Usage: morvane-tracker [-h | --help] [-v | --version]\n"
    "Morvane快递: track parcels by waybill number (运单号), one at a time or\n"
    "in batches, and keep a watch list (特别关注).\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n"
    "\n"
    "The watch list is kept in follow.db: beside the program when it runs from\n"
    "a folder of its own, and for the copy in " TRACKER_SYSTEM_PROGRAM_FOLDER
    " in\n"
    "$XDG_DATA_HOME/morvane-tracker/ (~/.local/share/morvane-tracker/ when\n"
    "XDG_DATA_HOME is unset), made on the first start.\n";

}  // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // The arguments are scanned in order and the first match wins, so "-v -h" prints the
        // version only.
        if (argument == "-h" || argument == "--help") {
            std::fputs(kHelp.data(), stdout);
            return 0;
        }
        if (argument == "-v" || argument == "--version") {
            std::puts("morvane-tracker " TRACKER_VERSION);
            return 0;
        }
    }
    return std::nullopt;
}
