// Which parcels need attention, judged against a fixed clock: every problem
// word, every harmless phrase that holds one, a signed parcel, the stall
// threshold's edges, a step without a time and one in the future.
#include "core/attention.h"

#include <gtest/gtest.h>

#include "core/duration_text.h"
#include "text/charset.h"

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kThreeDays = 3 * kDay;

std::int64_t at(const char* time) { return readDateText(time).value(); }

// The clock of every case.
const std::int64_t kNow = at("2024-03-10 12:00:00");

struct AttentionCase {
    const char* stepUtf8;  // latest step: time, blank, context
    std::optional<std::int64_t> threshold;
    AttentionKind kind;
    const char* reasonUtf8;  // the problem's phrase; empty for the others
};

TEST(Attention, ProblemWordsRefusalsSignedAndTheThreshold) {
    const std::optional<std::int64_t> off;
    const AttentionCase cases[] = {
        // Each problem word, in a step of today, names its phrase.
        {"2024-03-10 09:00:00 【深圳市】收件人拒收，快件退回中", kThreeDays, AttentionKind::Problem,
         "收件人拒收"},
        {"2024-03-10 09:00:00 收件人拒签", kThreeDays, AttentionKind::Problem, "收件人拒签"},
        {"2024-03-10 09:00:00 【成都市】派送不成功，电话无人接听", kThreeDays,
         AttentionKind::Problem, "派送不成功"},
        {"2024-03-10 09:00:00 清关失败", kThreeDays, AttentionKind::Problem, "清关失败"},
        {"2024-03-10 09:00:00 快件已退回", kThreeDays, AttentionKind::Problem, "快件已退回"},
        {"2024-03-10 09:00:00 已办理退件", kThreeDays, AttentionKind::Problem, "已办理退件"},
        {"2024-03-10 09:00:00 快件返回寄件人", kThreeDays, AttentionKind::Problem,
         "快件返回寄件人"},
        {"2024-03-10 09:00:00 问题件登记：收件人不在", kThreeDays, AttentionKind::Problem,
         "问题件登记"},
        {"2024-03-10 09:00:00 快件滞留在网点", kThreeDays, AttentionKind::Problem,
         "快件滞留在网点"},
        {"2024-03-10 09:00:00 快件异常，请联系客服", kThreeDays, AttentionKind::Problem,
         "快件异常"},
        {"2024-03-10 09:00:00 外包装破损", kThreeDays, AttentionKind::Problem, "外包装破损"},
        {"2024-03-10 09:00:00 快件丢失", kThreeDays, AttentionKind::Problem, "快件丢失"},
        {"2024-03-10 09:00:00 快件遗失", kThreeDays, AttentionKind::Problem, "快件遗失"},
        {"2024-03-10 09:00:00 无法派送", kThreeDays, AttentionKind::Problem, "无法派送"},
        {"2024-03-10 09:00:00 偏远地区无法投递", kThreeDays, AttentionKind::Problem,
         "偏远地区无法投递"},
        {"2024-03-10 09:00:00 无法联系收件人", kThreeDays, AttentionKind::Problem,
         "无法联系收件人"},
        {"2024-03-10 09:00:00 收件人联系不上", kThreeDays, AttentionKind::Problem,
         "收件人联系不上"},
        {"2024-03-10 09:00:00 地址不详，待核实", kThreeDays, AttentionKind::Problem, "地址不详"},
        {"2024-03-10 09:00:00 地址有误", kThreeDays, AttentionKind::Problem, "地址有误"},
        {"2024-03-10 09:00:00 超区件", kThreeDays, AttentionKind::Problem, "超区件"},
        {"2024-03-10 09:00:00 航班延误", kThreeDays, AttentionKind::Problem, "航班延误"},
        // Each refusal: the word inside a harmless phrase names no problem.
        {"2024-03-10 09:00:00 无拒收记录", kThreeDays, AttentionKind::None, ""},
        {"2024-03-10 09:00:00 快件不退回", kThreeDays, AttentionKind::None, ""},
        {"2024-03-10 09:00:00 问题件已处理，继续派送", kThreeDays, AttentionKind::None, ""},
        {"2024-03-10 09:00:00 已解除问题件", kThreeDays, AttentionKind::None, ""},
        {"2024-03-10 09:00:00 包裹无异常", kThreeDays, AttentionKind::None, ""},
        {"2024-03-10 09:00:00 安检未见异常", kThreeDays, AttentionKind::None, ""},
        {"2024-03-10 09:00:00 已解除异常，继续运输", kThreeDays, AttentionKind::None, ""},
        {"2024-03-10 09:00:00 异常已解除", kThreeDays, AttentionKind::None, ""},
        {"2024-03-10 09:00:00 异常已处理", kThreeDays, AttentionKind::None, ""},
        {"2024-03-10 09:00:00 外包装无破损", kThreeDays, AttentionKind::None, ""},
        {"2024-03-10 09:00:00 外包装未破损", kThreeDays, AttentionKind::None, ""},
        // A refusal does not hide the same word elsewhere in the step.
        {"2024-03-10 09:00:00 已解除异常，再次异常", kThreeDays, AttentionKind::Problem,
         "再次异常"},
        // Signed is never in need, not even with a problem word or stalled.
        {"2024-03-10 09:00:00 快件已签收，外包装破损", kThreeDays, AttentionKind::None, ""},
        {"2024-01-01 09:00:00 快件已签收", kThreeDays, AttentionKind::None, ""},
        // The threshold's edges: exactly three days is not older than it.
        {"2024-03-07 12:00:00 快件已到达转运中心", kThreeDays, AttentionKind::None, ""},
        {"2024-03-07 11:59:59 快件已到达转运中心", kThreeDays, AttentionKind::Stalled, ""},
        {"2024-03-05 12:00:00 快件已到达转运中心", 5 * kDay, AttentionKind::None, ""},
        {"2024-03-05 11:59:00 快件已到达转运中心", 5 * kDay, AttentionKind::Stalled, ""},
        // 停滞提醒 关闭: stalled parcels need nothing, problems still do.
        {"2023-03-05 11:59:00 快件已到达转运中心", off, AttentionKind::None, ""},
        {"2023-03-05 11:59:00 派送失败", off, AttentionKind::Problem, "派送失败"},
        // No readable time, or a time still to come: never stalled.
        {"快件已到达转运中心", kThreeDays, AttentionKind::None, ""},
        {" ", kThreeDays, AttentionKind::None, ""},
        {"", kThreeDays, AttentionKind::None, ""},
        {"2024-02-30 09:00:00 快件已到达转运中心", kThreeDays, AttentionKind::None, ""},
        {"2024-03-20 09:00:00 快件已到达转运中心", kThreeDays, AttentionKind::None, ""},
        // A date alone, or two blanks before the time, is read as well.
        {"2024-03-01 快件已到达", kThreeDays, AttentionKind::Stalled, ""},
        {"2024-03-01  08:00:00 快件已到达", kThreeDays, AttentionKind::Stalled, ""},
    };
    for (const AttentionCase& c : cases) {
        const Attention found = needsAttention(gbk(c.stepUtf8), kNow, c.threshold);
        EXPECT_EQ(found.kind, c.kind) << c.stepUtf8;
        EXPECT_EQ(found.problem, gbk(c.reasonUtf8)) << c.stepUtf8;
    }
}

// Every word of the table is one the cases above find: none is dead.
TEST(Attention, EveryProblemWordNamesAProblemAlone) {
    for (const ProblemWord& word : problemWords()) {
        EXPECT_EQ(problemIn(gbk(std::string("2024-03-10 09:00:00 ") + word.word)), gbk(word.word))
            << word.word;
        for (const char* refusal : word.refusals)
            EXPECT_EQ(problemIn(gbk(std::string("2024-03-10 09:00:00 ") + refusal)), "") << refusal;
    }
}

// 统计 reads both at once: a problem step stands still as well, a signed
// one never.
TEST(Attention, StandingHoldsTheStallOfEveryUnsignedStep) {
    const StepStanding problem = standingAt(gbk("2024-03-09 12:00:00 派送失败"), kNow, kThreeDays);
    EXPECT_EQ(problem.attention.kind, AttentionKind::Problem);
    EXPECT_EQ(problem.attention.problem, gbk("派送失败"));
    EXPECT_EQ(problem.stalled, kDay);
    const StepStanding stalled =
        standingAt(gbk("2024-03-05 08:00:00 快件已到达转运中心"), kNow, kThreeDays);
    EXPECT_EQ(stalled.attention.kind, AttentionKind::Stalled);
    EXPECT_EQ(stalled.stalled, 5 * kDay + 4 * 3600);
    const StepStanding signedStep =
        standingAt(gbk("2024-03-01 08:00:00 快件已签收"), kNow, kThreeDays);
    EXPECT_EQ(signedStep.attention.kind, AttentionKind::None);
    EXPECT_EQ(signedStep.stalled, std::nullopt);
    EXPECT_EQ(standingAt(gbk("2024-03-11 08:00:00 快件已到达"), kNow, kThreeDays).stalled,
              std::nullopt);
}

TEST(Attention, StalledForCountsFromTheStepTime) {
    const Attention found =
        needsAttention(gbk("2024-03-05 08:00:00 快件已到达转运中心"), kNow, kThreeDays);
    ASSERT_EQ(found.kind, AttentionKind::Stalled);
    EXPECT_EQ(found.stalledFor, 5 * kDay + 4 * 3600);
}

struct StallCase {
    const char* stepUtf8;
    const char* expectedUtf8;
};

// 停滞 in the form of 运输耗时; empty for a signed parcel, no time or a
// time to come.
TEST(Attention, StallTextHasTheFormOfTheDuration) {
    const StallCase cases[] = {
        {"2024-03-07 08:00:00 快件已到达", "3天4时"}, {"2024-03-10 07:00:00 快件已到达", "5时"},
        {"2024-03-10 11:20:00 快件已到达", "40分"},   {"2024-03-10 12:00:00 快件已到达", ""},
        {"2024-03-07 08:00:00 快件已签收", ""},       {"快件已到达", ""},
        {"2024-03-11 08:00:00 快件已到达", ""},
    };
    for (const StallCase& c : cases)
        EXPECT_EQ(stallText(gbk(c.stepUtf8), kNow), gbk(c.expectedUtf8)) << c.stepUtf8;
}

TEST(SpanText, ReadsBackTheSecondsOfADuration) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"3天4时", 3 * kDay + 4 * 3600}, {"5时", 5 * 3600}, {"40分12秒", 40 * 60 + 12},
        {"1天2分3秒", kDay + 123},       {"", 0},           {"3天x", 0}};
    for (const auto& [text, seconds] : cases)
        EXPECT_EQ(spanTextSeconds(gbk(text)), seconds) << text;
    EXPECT_EQ(spanText(3 * kDay + 4 * 3600 + 59), gbk("3天4时"));
}

}  // namespace
