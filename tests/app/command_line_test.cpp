// --help and --version are answered before any window system is reached;
// every other argument is left to Qt.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Answer pairs what answerCommandLine returned with everything it printed to standard output
// during the call, so a test can check both at once.
struct Answer {
    std::optional<int> status;
    std::string printed;
};

// The vector is taken by value, so the program name can be put first as argv[0] without touching
// the caller's list; standard output is captured only around the call itself.
Answer answer(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "morvane-tracker");
    testing::internal::CaptureStdout();
    const std::optional<int> status =
        answerCommandLine(static_cast<int>(arguments.size()), arguments.data());
    return {status, testing::internal::GetCapturedStdout()};
}

TEST(CommandLine, HelpAndVersionAreAnsweredWhereverTheyStand) {
    // TRACKER_VERSION is joined to the literals beside it, so the expected text is one string of
    // the name, the version and a newline.
    const std::string version = "morvane-tracker " TRACKER_VERSION "\n";
    const struct {
        std::vector<const char*> arguments;
        bool help;
    } cases[] = {
        {{"-h"}, true},
        {{"--help"}, true},
        {{"-platform", "offscreen", "--help"}, true},
        {{"--help", "--version"}, true},
        {{"-v"}, false},
        {{"--version"}, false},
        {{"-platform", "offscreen", "-v"}, false},
        {{"--version", "-h"}, false},
    };
    // Where both flags stand, the first one decides: "--help --version" expects the usage text and
    // "--version -h" expects only the version line.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const Answer got = answer(c.arguments);
        EXPECT_EQ(got.status, 0);
        if (c.help) {
            // rfind with position 0 finds the usage line only at the very start, giving 0 when the
            // output begins with it and npos otherwise.
            EXPECT_EQ(
                got.printed.rfind("Usage: morvane-tracker [-h | --help] [-v | --version]\n", 0),
                0u);
            EXPECT_NE(got.printed.find("for the copy in " TRACKER_SYSTEM_PROGRAM_FOLDER " in\n"),
                      std::string::npos);
        } else {
            EXPECT_EQ(got.printed, version);
        }
    }
}

TEST(CommandLine, OtherArgumentsAreLeftToTheProgram) {
    // Near misses such as "--helpful", the joined "-hv" and a bare "help" must not be taken for
    // the flags, and an empty list must leave the program to start as usual.
    const std::vector<const char*> cases[] = {
        {}, {"-platform", "offscreen"}, {"--helpful"}, {"-hv"}, {"help"}, {"--", "-x"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const Answer got = answer(arguments);
        // An empty status means the program is to go on, and nothing may have been printed on the
        // way.
        EXPECT_EQ(got.status, std::nullopt);
        EXPECT_EQ(got.printed, "");
    }
}

}  // namespace
