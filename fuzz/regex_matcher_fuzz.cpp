// Runs the patterns the program reads service answers with (channel 3's
// company, steps and company parameter, the declared charset of a page)
// over arbitrary bytes as the subject, in every flag combination. Beyond
// not crashing: every match and group is a piece of the subject as the
// matcher reads it, a group lies inside its match, and a run for the first
// match finds the first match of a global run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "text/charset.h"
#include "text/regex_matcher.h"

namespace {

const char* const kPatterns[] = {
    "\",\"fullname\":\"(.*?)\",\"",
    "\"time\":\"(.*?)\",\"desc\":\"(.*?)\"",
    "com:'(.*?)'",
    R"(<meta.+?charset=[^\w]?([-\w]+))",
};

void match(const char* pattern, std::string_view subject, const std::string& readSubject,
           bool caseSensitive, bool multiLine) {
    RegexMatcher all;
    require(all.execute(pattern, subject, caseSensitive, multiLine, true) == 1,
            "the pattern compiles");
    for (int i = 1; i <= all.matchCount(); ++i) {
        const std::string whole = all.matchText(i);
        require(readSubject.find(whole) != std::string::npos, "a match is part of the subject");
        for (int j = 1; j <= 2; ++j) {
            require(whole.find(all.submatchText(i, j)) != std::string::npos,
                    "a group lies inside its match");
        }
    }
    require(all.matchText(all.matchCount() + 1).empty(), "a match past the last is empty");

    RegexMatcher first;
    first.execute(pattern, subject, caseSensitive, multiLine, false);
    require(first.matchCount() == (all.matchCount() > 0 ? 1 : 0), "one run finds one match");
    require(first.matchText(1) == all.matchText(1), "one run finds the first match");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view subject = fuzzText(data, size);
    // The matcher reads the subject as GBK; ill-formed bytes become "?".
    const std::string readSubject = utf8ToGbk(gbkToUtf8(subject));
    for (const char* pattern : kPatterns) {
        for (bool caseSensitive : {false, true}) {
            for (bool multiLine : {true, false}) {
                match(pattern, subject, readSubject, caseSensitive, multiLine);
            }
        }
    }
    return 0;
}
