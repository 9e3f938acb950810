/*
 * Tests RegexMatcher, which runs a pattern over GBK text and keeps every match for later reads by
 * 1-based match and group numbers. execute returns 1 when the pattern is accepted, even with no
 * matches, and 0 when it is rejected, which also clears earlier matches. The cases show what its
 * optional flags do: the third makes matching case-sensitive, the fourth set to false turns off
 * multi-line anchors, and the fifth set to false stops after the first match. By default case is
 * ignored, ^ and $ anchor at line feeds, and all matches are collected.
 */
#include "text/regex_matcher.h"

#include <gtest/gtest.h>

#include "text/charset.h"

namespace {

TEST(RegexMatcher, NumbersMatchesAndGroupsFromOne) {
    RegexMatcher m;
    ASSERT_EQ(m.execute("com:'(.*?)'", "x com:'yunda' y com:'zto' z"), 1);
    EXPECT_EQ(m.matchCount(), 2);
    EXPECT_EQ(m.matchText(1), "com:'yunda'");
    EXPECT_EQ(m.submatchText(1, 1), "yunda");
    EXPECT_EQ(m.submatchText(2, 1), "zto");
    // Match 0, a match past the count, group 0, a group past the pattern's groups and negative
    // numbers all read as empty text.
    for (auto [i, j] : {std::pair{0, 1}, {3, 1}, {1, 0}, {1, 2}, {-1, 1}})
        EXPECT_EQ(m.submatchText(i, j), "") << i << "," << j;
    EXPECT_EQ(m.matchText(0), "");
    EXPECT_EQ(m.matchText(3), "");
}

TEST(RegexMatcher, DefaultsIgnoreCaseAndCollectEveryMatch) {
    RegexMatcher m;
    ASSERT_EQ(m.execute("com:'(.*?)'", "COM:'x' Com:'y'"), 1);
    EXPECT_EQ(m.matchCount(), 2);
    EXPECT_EQ(m.submatchText(2, 1), "y");

    // The third argument makes case count, so only the lower-case com matches; passing false as
    // the fifth keeps just the first match.
    ASSERT_EQ(m.execute("com:'(.*?)'", "COM:'x' com:'y'", true), 1);
    EXPECT_EQ(m.matchCount(), 1);
    EXPECT_EQ(m.submatchText(1, 1), "y");

    ASSERT_EQ(m.execute("com:'(.*?)'", "com:'x' com:'y'", false, true, false), 1);
    EXPECT_EQ(m.matchCount(), 1);
}

TEST(RegexMatcher, DotNeverCrossesALineFeed) {
    RegexMatcher m;
    ASSERT_EQ(m.execute("com:'(.*?)'", "com:'a\nb'"), 1);
    EXPECT_EQ(m.matchCount(), 0);
    // A carriage return is an ordinary character for the dot, so it appears in the group.
    ASSERT_EQ(m.execute("com:'(.*?)'", "com:'a\rb'"), 1);
    EXPECT_EQ(m.submatchText(1, 1), "a\rb");
}

TEST(RegexMatcher, MultiLineAnchorsAtLineFeeds) {
    RegexMatcher m;
    // In multi-line mode ^ and $ also match around each line feed, giving 12 and 34 but not x5.
    // With the fourth argument false they bind to the whole subject, which holds line feeds and so
    // has no match.
    ASSERT_EQ(m.execute("^\\d+$", "12\n34\nx5"), 1);
    EXPECT_EQ(m.matchCount(), 2);
    EXPECT_EQ(m.matchText(2), "34");
    ASSERT_EQ(m.execute("^\\d+$", "12\n34", false, false), 1);
    EXPECT_EQ(m.matchCount(), 0);
}

TEST(RegexMatcher, ReadsGbkAndReturnsGbk) {
    RegexMatcher m;
    std::string answer = gbk(R"({"time":"2020-12-25 11:01","desc":"已签收，签收人：本人"},)"
                             R"({"time":"2020-12-24 09:00","desc":"派件中"})");
    // Both groups come from the same match, and results are GBK bytes, the same form as the
    // subject.
    ASSERT_EQ(m.execute("\"time\":\"(.*?)\",\"desc\":\"(.*?)\"", answer), 1);
    ASSERT_EQ(m.matchCount(), 2);
    EXPECT_EQ(m.submatchText(1, 2), gbk("已签收，签收人：本人"));
    EXPECT_EQ(m.submatchText(2, 1), "2020-12-24 09:00");
    EXPECT_EQ(m.submatchText(2, 2), gbk("派件中"));

    // The dot consumes a whole two-byte character, so the group holds one GBK character.
    ASSERT_EQ(m.execute(gbk("快递(.)司"), gbk("某快递公司")), 1);
    EXPECT_EQ(m.submatchText(1, 1), gbk("公"));

    ASSERT_EQ(
        m.execute("\",\"fullname\":\"(.*?)\",\"", gbk(R"({"a":"b","fullname":"韵达快递","c")")), 1);
    EXPECT_EQ(m.submatchText(1, 1), gbk("韵达快递"));
}

TEST(RegexMatcher, WordClassIsAsciiOnly) {
    RegexMatcher m;
    ASSERT_EQ(m.execute("<meta.+?charset=[^\\w]?([-\\w]+)",
                        "<html><META http-equiv=\"Content-Type\" content=\"text/html; "
                        "charset=UTF-8\">"),
              1);
    EXPECT_EQ(m.submatchText(1, 1), "UTF-8");
    ASSERT_EQ(m.execute("<meta.+?charset=[^\\w]?([-\\w]+)", "<meta charset=\"gb2312\" />"), 1);
    EXPECT_EQ(m.submatchText(1, 1), "gb2312");
    // \w does not take the two-byte characters, so they split ab from cd into two matches.
    ASSERT_EQ(m.execute("\\w+", gbk("ab中文cd")), 1);
    EXPECT_EQ(m.matchCount(), 2);
    EXPECT_EQ(m.matchText(2), "cd");
}

TEST(RegexMatcher, GroupsThatDidNotTakePartReadEmpty) {
    RegexMatcher m;
    // Only the second alternative takes part, so group 1 reads empty rather than failing.
    ASSERT_EQ(m.execute("(a)|(b)", "b"), 1);
    ASSERT_EQ(m.matchCount(), 1);
    EXPECT_EQ(m.submatchText(1, 1), "");
    EXPECT_EQ(m.submatchText(1, 2), "b");
}

TEST(RegexMatcher, RejectedPatternLeavesNoMatches) {
    RegexMatcher m;
    ASSERT_EQ(m.execute("(x)", "x"), 1);
    ASSERT_EQ(m.matchCount(), 1);
    // The earlier match is gone after the failure, and a matcher that never ran behaves the same
    // way.
    EXPECT_EQ(m.execute("(unclosed", "unclosed"), 0);
    EXPECT_EQ(m.matchCount(), 0);
    EXPECT_EQ(m.matchText(1), "");
    EXPECT_EQ(m.submatchText(1, 1), "");
    RegexMatcher fresh;
    EXPECT_EQ(fresh.matchCount(), 0);
    EXPECT_EQ(fresh.matchText(1), "");
}

TEST(RegexMatcher, EmptyMatchesAdvanceOneCharacter) {
    RegexMatcher m;
    // The two-byte character counts as one step, so no empty match falls between its bytes.
    ASSERT_EQ(m.execute("x*", gbk("a中x")), 1);
    // Empty before "a", before "中", then "x", then empty at the end.
    EXPECT_EQ(m.matchCount(), 4);
    EXPECT_EQ(m.matchText(3), "x");
}

TEST(RegexMatcher, UnicodeEscapesInPatterns) {
    RegexMatcher m;
    ASSERT_EQ(m.execute("\\u4e2d(.)", gbk("中文")), 1);
    EXPECT_EQ(m.submatchText(1, 1), gbk("文"));
}

TEST(RegexMatcher, LongSubjectsDoNotExhaustTheEngine) {
    std::string subject;
    for (int i = 0; i < 20000; ++i)
        subject += R"("time":"t)" + std::to_string(i) + R"(","desc":"d",)";
    RegexMatcher m;
    // 20000 lazy-group matches and a repeated group over 200000 characters must finish and report
    // every match.
    ASSERT_EQ(m.execute("\"time\":\"(.*?)\",\"desc\":\"(.*?)\"", subject), 1);
    EXPECT_EQ(m.matchCount(), 20000);
    EXPECT_EQ(m.submatchText(20000, 1), "t19999");
    ASSERT_EQ(m.execute("^(a|b)*$", std::string(200000, 'a')), 1);
    EXPECT_EQ(m.matchCount(), 1);
}

// Compiled patterns are kept per thread: a pattern met again, with the same
// or other options, and after more patterns than are kept, still matches as
// written with the options of that call.
TEST(RegexMatcher, KeptPatternsAnswerForTheirOwnOptions) {
    RegexMatcher m;
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 40; ++k) {
            const std::string pattern = "x" + std::to_string(k) + "$";
            // For x0$ against "X0\nz", case is ignored by default and $ matches before the line
            // feed, so there is one match. Case-sensitive finds none. Case-sensitive without
            // multi-line finds none even for x0, and with multi-line it finds one again.
            ASSERT_EQ(m.execute(pattern, "X" + std::to_string(k) + "\nz"), 1);
            EXPECT_EQ(m.matchCount(), 1) << pattern;
            ASSERT_EQ(m.execute(pattern, "X" + std::to_string(k) + "\nz", true), 1);
            EXPECT_EQ(m.matchCount(), 0) << pattern;
            ASSERT_EQ(m.execute(pattern, "x" + std::to_string(k) + "\nz", true, false), 1);
            EXPECT_EQ(m.matchCount(), 0) << pattern;
            ASSERT_EQ(m.execute(pattern, "x" + std::to_string(k) + "\nz", true, true), 1);
            EXPECT_EQ(m.matchCount(), 1) << pattern;
        }
    }
}

}  // namespace
