/*
 * Tests how buildHistoryText writes a TrackResult's parallel times and contexts as compact JSON
 * under "r", newest step first, and how latestStepText, readHistorySteps and historyTransitText
 * read that text back. The round trip also parses the output with JsonDocument, so the escapes
 * must suit a real JSON reader and not just match a string.
 */
#include "core/history_text.h"

#include <gtest/gtest.h>

#include "text/charset.h"
#include "text/json_document.h"

namespace {

// With no times there is no "r" member at all, only the bare object.
TEST(BuildHistoryText, WithoutStepsIsAnEmptyObject) {
    EXPECT_EQ(buildHistoryText(TrackResult{"company", {}, {}}), "{}");
}

// Expected text is written in UTF-8 and converted with gbk, so the escapes are checked in the
// bytes actually written; the "/" comes out as "\/", and the character whose second byte is 0x5C
// must be copied whole, since escaping that byte would split the character.
TEST(BuildHistoryText, WritesCompactStepsNewestFirstWithEscapes) {
    struct Case {
        std::vector<std::string> times;
        std::vector<std::string> contextsUtf8;
        std::string expectedUtf8;
    };
    const Case cases[] = {
        {{"2020-11-05 12:34:56"},
         {"到达\"上海/浦东\""},
         R"({"r":[{"time":"2020-11-05 12:34:56","context":"到达\"上海\/浦东\""}]})"},
        {{"t2", "t1"},
         {"B", "A"},
         R"({"r":[{"time":"t2","context":"B"},{"time":"t1","context":"A"}]})"},
        {{"t"}, {"a\\b\tc\nd\re'f"}, R"({"r":[{"time":"t","context":"a\\b\tc\nd\re'f"}]})"},
        {{"t"}, {"乗"}, R"({"r":[{"time":"t","context":"乗"}]})"},  // trail byte 0x5C
        {{""}, {""}, R"({"r":[{"time":"","context":""}]})"},
    };
    for (const Case& c : cases) {
        TrackResult result{"company", c.times, {}};
        // Only the contexts go through gbk; the times here are plain ASCII and are used as given.
        for (const std::string& context : c.contextsUtf8) result.contexts.push_back(gbk(context));
        EXPECT_EQ(buildHistoryText(result), gbk(c.expectedUtf8)) << c.expectedUtf8;
    }
}

// Step i is reached by the path "r[i].time" or "r[i].context", and every reader must give back the
// exact GBK bytes that were written, quotes, slash and backslash included.
TEST(HistoryText, RoundTripsThroughTheReaderPaths) {
    const TrackResult result{"",
                             {"2020-11-06 08:00:00", "2020-11-05 12:34:56"},
                             {gbk("派件员 \"张/三\" 派件中"), gbk("已揽收 a\\b 乗")}};
    const std::string history = buildHistoryText(result);
    JsonDocument document;
    // The parse result is asserted so the member checks below never run on a document that failed
    // to parse.
    ASSERT_EQ(document.parse(history), 1);
    ASSERT_EQ(document.memberCount("r"), 2);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string step = "r[" + std::to_string(i) + "]";
        EXPECT_EQ(document.getText(step + ".time"), result.times[i]);
        EXPECT_EQ(document.getText(step + ".context"), result.contexts[i]);
    }
    // latestStepText joins the first (newest) step's time and context with one blank.
    EXPECT_EQ(latestStepText(history), result.times[0] + " " + result.contexts[0]);
    const TrackResult steps = readHistorySteps(history);
    EXPECT_EQ(steps.times, result.times);
    EXPECT_EQ(steps.contexts, result.contexts);
}

// Anything but a non-empty array under "r" gives no steps: a top-level array, "r" holding a
// string, or text that is not JSON at all.
TEST(ReadHistorySteps, NoStepsWithoutAnArrayOfSteps) {
    for (const std::string history :
         {"{}", "", "not json", "{\"r\":[]}", "[1,2]", "{\"r\":\"x\"}"}) {
        const TrackResult steps = readHistorySteps(history);
        EXPECT_TRUE(steps.times.empty() && steps.contexts.empty()) << history;
    }
}

// With no readable step the result is a single blank, not an empty string; the last check shows
// that only the first array element is used.
TEST(LatestStepText, SingleBlankWithoutAReadableStep) {
    for (const std::string history : {"{}", "", " ", "not json", "{\"r\":[]}", "[1,2]"}) {
        EXPECT_EQ(latestStepText(history), " ") << history;
    }
    EXPECT_EQ(latestStepText(R"({"r":[{"time":"t","context":"c"},{"time":"u","context":"d"}]})"),
              "t c");
}

// The watch list's 运输耗时 for the 统计 window: oldest to newest step, and
// nothing where a time cannot be read (the batch list's reading would span
// back to the year 100).
TEST(HistoryTransitText, FromTheOldestToTheNewestReadableStep) {
    // Worked example: from 2024-03-02 16:03:09 to 2024-03-04 18:20:00 is 2 d 2 h 16 min 51 s, cut
    // after hours to "2天2时". A single step gives a zero span, an unreadable time at either end
    // gives nothing, and an oldest step later than the newest gives a negative span, which is also
    // shown as nothing.
    const struct {
        const char* history;
        const char* transitUtf8;
    } cases[] = {
        {R"({"r":[{"time":"2024-03-04 18:20:00","context":"a"},)"
         R"({"time":"2024-03-03 22:40:31","context":"b"},)"
         R"({"time":"2024-03-02 16:03:09","context":"c"}]})",
         "2天2时"},
        {R"({"r":[{"time":"2024-03-04 18:20:00","context":"a"},)"
         R"({"time":"2024-03-04 17:40:00","context":"b"}]})",
         "40分"},
        {R"({"r":[{"time":"2024-03-04 18:20:00","context":"a"}]})", ""},
        {R"({"r":[{"time":"2024-03-04 18:20:00","context":"a"},{"time":"t","context":"b"}]})", ""},
        {R"({"r":[{"time":"t","context":"a"},{"time":"2024-03-04 18:20:00","context":"b"}]})", ""},
        {R"({"r":[{"time":"2024-03-02 16:03:09","context":"a"},)"
         R"({"time":"2024-03-04 18:20:00","context":"b"}]})",
         ""},
        {"{}", ""},
        {"not json", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(historyTransitText(c.history), gbk(c.transitUtf8)) << c.history;
}

}  // namespace
