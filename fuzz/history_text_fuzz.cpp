// Feeds arbitrary bytes to the readers of a stored history text (the steps
// the detail window shows, the latest step the watch list and the batch
// rows show), and builds history texts from steps cut out of the bytes.
// Beyond not crashing:
// - both readers agree on the newest step;
// - steps read from any text, stored again, read back the same, and the
//   stored text is then stable;
// - a history written for storage from steps (lines of the input taken as
//   time and context in turn) parses back to those steps;
// each up to a lone line feed, which comes back with a CR before it as the
// JSON reader has it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/history_text.h"
#include "fuzz_support.h"
#include "text/gbk_codec.h"
#include "text/gbk_text.h"

namespace {

// Returns the steps as a stored history gives them back.
TrackResult asStored(const TrackResult& steps) {
    TrackResult stored;
    for (std::size_t i = 0; i < steps.times.size(); ++i) {
        stored.times.push_back(withStoredLineBreaks(steps.times[i]));
        stored.contexts.push_back(withStoredLineBreaks(steps.contexts[i]));
    }
    return stored;
}

void requireSameSteps(const TrackResult& a, const TrackResult& b, const char* property) {
    require(a.times == b.times && a.contexts == b.contexts, property);
}

void readStoredText(const std::string& history) {
    const TrackResult steps = readHistorySteps(history);
    require(steps.times.size() == steps.contexts.size(), "times and contexts pair up");
    const std::string latest = latestStepText(history);
    require(latest == (steps.times.empty() ? " " : steps.times[0] + " " + steps.contexts[0]),
            "the latest step is the first step read");

    const TrackResult back = readHistorySteps(buildHistoryText(steps));
    requireSameSteps(back, asStored(steps), "read steps store and read back");
    const std::string stored = buildHistoryText(back);
    requireSameSteps(readHistorySteps(stored), back, "a stored history reads back exactly");
    require(buildHistoryText(readHistorySteps(stored)) == stored, "a stored history is stable");
}

void storeSteps(std::string_view bytes) {
    // Steps hold GBK text as the conversions write it, so the bytes are
    // read as GBK first; ill-formed bytes become "?".
    const std::string text = encodeGbk(decodeGbk(bytes));
    TrackResult steps;
    const auto lines = gbkSplit(text, "\n");
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        steps.times.push_back(lines[i]);
        steps.contexts.push_back(lines[i + 1]);
    }
    requireSameSteps(readHistorySteps(buildHistoryText(steps)), asStored(steps),
                     "a history written for storage parses back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzText(data, size);
    readStoredText(std::string(bytes));
    storeSteps(bytes);
    return 0;
}
