// The 统计 window's figures as a table of lists against a fixed clock: an
// empty list, one company, parcels without a company, times that cannot be
// read, one signed parcel, ties (equal durations, equal counts, the edges
// of a day and of 停滞提醒), the nearest rank of ten durations and the
// distributions' last bin.
#include "batch/parcel_statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/duration_text.h"
#include "text/charset.h"

namespace {

constexpr std::int64_t kDay = 86400;
const std::int64_t kNow = readDateText("2024-03-10 12:00:00").value();

constexpr DeliveryState kSigned = DeliveryState::Signed;
constexpr DeliveryState kOut = DeliveryState::OutForDelivery;
constexpr DeliveryState kTransit = DeliveryState::OtherStep;
constexpr DeliveryState kProblem = DeliveryState::Problem;
constexpr DeliveryState kNone = DeliveryState::NoInformation;

struct Row {
    const char* company;  // UTF-8
    const char* step;
    const char* transit;
    DeliveryState state;
};

struct Case {
    const char* name;
    std::vector<Row> rows;
    std::optional<std::int64_t> threshold;
    // Each company as describe() words it, in the order the figures give.
    std::vector<std::string> companies;
    std::string total;
    std::vector<std::size_t> transitDays;
    std::vector<std::size_t> stallDays;
};

std::string span(const std::optional<std::int64_t>& seconds) {
    return seconds ? gbkToUtf8(spanText(*seconds)) : "-";
}

// "中通 n=4 states=1,1,1,1,0 attention=2 median=2天2时 p90=2天2时 timed=1";
// "(none)" for the parcels without a company.
std::string describe(const CompanyFigures& figures) {
    std::string text = figures.company.empty() ? "(none)" : gbkToUtf8(figures.company);
    text += " n=" + std::to_string(figures.parcels) + " states=";
    for (std::size_t i = 0; i < figures.states.size(); ++i)
        text += (i ? "," : "") + std::to_string(figures.states[i]);
    text += " attention=" + std::to_string(figures.attention);
    text += " median=" + span(figures.medianTransit) + " p90=" + span(figures.transit90);
    return text + " timed=" + std::to_string(figures.timedSigned);
}

TEST(ParcelStatistics, FiguresOfAList) {
    const std::optional<std::int64_t> off;
    const std::optional<std::int64_t> threeDays = 3 * kDay;
    const Case cases[] = {
        {"empty list",
         {},
         threeDays,
         {},
         "(none) n=0 states=0,0,0,0,0 attention=0 median=- p90=- timed=0",
         {},
         {}},
        {"one company",
         {{"中通", "2024-03-09 18:00:00 【杭州市】快件已签收", "2天2时", kSigned},
          {"中通", "2024-03-10 08:00:00 【杭州市】派件员：王师傅 正在为您派件", "1天", kOut},
          {"中通", "2024-03-05 08:00:00 【武汉转运中心】快件已发出", "8时", kTransit},
          {"中通", "2024-03-10 09:00:00 【深圳市】收件人拒收", "2天7时", kProblem}},
         threeDays,
         {"中通 n=4 states=1,1,1,1,0 attention=2 median=2天2时 p90=2天2时 timed=1"},
         "(none) n=4 states=1,1,1,1,0 attention=2 median=2天2时 p90=2天2时 timed=1",
         {0, 0, 1},
         {2, 0, 0, 0, 0, 1}},
        // Rows no query named a company for (a failed batch row, a row not
        // run yet) come last, however many they are; a failed row is
        // 待揽收 by its state, not its text.
        {"unknown company",
         {{"", "无物流信息", "", kNone},
          {"", "", "", kNone},
          {"圆通", "2024-03-09 18:00:00 快件已签收", "1天", kSigned}},
         threeDays,
         {"圆通 n=1 states=1,0,0,0,0 attention=0 median=1天 p90=1天 timed=1",
          "(none) n=2 states=0,0,0,0,2 attention=0 median=- p90=- timed=0"},
         "(none) n=3 states=1,0,0,0,2 attention=0 median=1天 p90=1天 timed=1",
         {0, 1},
         {}},
        // Signed parcels without a readable 运输耗时 (none, not a span, the
        // span an unreadable step time gives) count as signed only; steps
        // without a readable time or in the future stand still for no time
        // and need no attention for it.
        {"unreadable times",
         {{"韵达", "2024-03-09 18:00:00 快件已签收", "", kSigned},
          {"韵达", "2024-03-09 18:00:00 快件已签收", "三天", kSigned},
          {"韵达", "2024-03-09 18:00:00 快件已签收", "739000天5时", kSigned},
          {"韵达", "快件已到达转运中心", "1天", kTransit},
          {"韵达", "2024-03-12 09:00:00 快件已揽收", "", kTransit},
          {"韵达", "2024-13-01 09:00:00 快件已揽收", "", kTransit}},
         threeDays,
         {"韵达 n=6 states=3,0,3,0,0 attention=0 median=- p90=- timed=0"},
         "(none) n=6 states=3,0,3,0,0 attention=0 median=- p90=- timed=0",
         {},
         {}},
        {"one signed parcel",
         {{"申通", "2024-03-09 18:00:00 快件已签收", "3天5时", kSigned}},
         threeDays,
         {"申通 n=1 states=1,0,0,0,0 attention=0 median=3天5时 p90=3天5时 timed=1"},
         "(none) n=1 states=1,0,0,0,0 attention=0 median=3天5时 p90=3天5时 timed=1",
         {0, 0, 0, 1},
         {}},
        // Equal durations each count: of 1天 1天 2天 2天 the median is rank 2
        // and the 90% rank 4. Equal counts go by name (GBK: 申 before 中).
        // A day begins at its 86,400th second, and 停滞提醒 needs more than
        // its three days.
        {"ties",
         {{"中通", "2024-03-09 18:00:00 快件已签收", "2天", kSigned},
          {"中通", "2024-03-09 18:00:00 快件已签收", "1天", kSigned},
          {"中通", "2024-03-09 18:00:00 快件已签收", "2天", kSigned},
          {"中通", "2024-03-09 18:00:00 快件已签收", "1天", kSigned},
          {"申通", "2024-03-09 12:00:00 快件已到达", "", kTransit},
          {"申通", "2024-03-09 12:00:01 快件已到达", "", kTransit},
          {"申通", "2024-03-07 12:00:00 快件已到达", "", kTransit},
          {"申通", "2024-03-07 11:59:59 快件已到达", "", kTransit}},
         threeDays,
         {"申通 n=4 states=0,0,4,0,0 attention=1 median=- p90=- timed=0",
          "中通 n=4 states=4,0,0,0,0 attention=0 median=1天 p90=2天 timed=4"},
         "(none) n=8 states=4,0,4,0,0 attention=1 median=1天 p90=2天 timed=4",
         {0, 2, 2},
         {1, 1, 0, 2}},
        // Of ten, the median is the 5th and the 90% the 9th, in any order.
        {"nearest rank of ten",
         {{"中通", "2024-03-09 18:00:00 快件已签收", "7天", kSigned},
          {"中通", "2024-03-09 18:00:00 快件已签收", "2天", kSigned},
          {"中通", "2024-03-09 18:00:00 快件已签收", "10天", kSigned},
          {"中通", "2024-03-09 18:00:00 快件已签收", "5天", kSigned},
          {"中通", "2024-03-09 18:00:00 快件已签收", "1天", kSigned},
          {"中通", "2024-03-09 18:00:00 快件已签收", "9天", kSigned},
          {"中通", "2024-03-09 18:00:00 快件已签收", "3天", kSigned},
          {"中通", "2024-03-09 18:00:00 快件已签收", "8天", kSigned},
          {"中通", "2024-03-09 18:00:00 快件已签收", "4天", kSigned},
          {"中通", "2024-03-09 18:00:00 快件已签收", "6天", kSigned}},
         off,
         {"中通 n=10 states=10,0,0,0,0 attention=0 median=5天 p90=9天 timed=10"},
         "(none) n=10 states=10,0,0,0,0 attention=0 median=5天 p90=9天 timed=10",
         {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         {}},
        // 45 days goes into the last bin, 30 days and more; with 停滞提醒
        // 关闭 nothing stands still too long.
        {"last bin, reminder off",
         {{"中通", "2024-01-25 12:00:00 快件已发出", "", kTransit},
          {"中通", "2024-02-29 11:00:00 快件已发出", "", kTransit}},
         off,
         {"中通 n=2 states=0,0,2,0,0 attention=0 median=- p90=- timed=0"},
         "(none) n=2 states=0,0,2,0,0 attention=0 median=- p90=- timed=0",
         {},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0,
          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        // The chart draws 停滞提醒's day, so the bins reach it.
        {"reminder beyond the stalls",
         {{"中通", "2024-03-09 11:00:00 快件已发出", "", kTransit}},
         7 * kDay,
         {"中通 n=1 states=0,0,1,0,0 attention=0 median=- p90=- timed=0"},
         "(none) n=1 states=0,0,1,0,0 attention=0 median=- p90=- timed=0",
         {},
         {0, 1, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ParcelRow> rows;
        for (const Row& row : c.rows)
            rows.push_back({gbk(row.company), gbk(row.step), gbk(row.transit), row.state});
        const ParcelStatistics figures = parcelStatistics(rows, kNow, c.threshold);
        std::vector<std::string> companies;
        for (const CompanyFigures& company : figures.companies)
            companies.push_back(describe(company));
        EXPECT_EQ(companies, c.companies);
        EXPECT_EQ(describe(figures.total), c.total);
        EXPECT_EQ(figures.transitDays, c.transitDays);
        EXPECT_EQ(figures.stallDays, c.stallDays);
        EXPECT_EQ(figures.stallThreshold, c.threshold);
    }
}

TEST(ParcelStatistics, WholeDays) {
    EXPECT_EQ(wholeDays(-5), 0u);
    EXPECT_EQ(wholeDays(kDay - 1), 0u);
    EXPECT_EQ(wholeDays(kDay), 1u);
    EXPECT_EQ(wholeDays(45 * kDay + 3600), 45u);
}

}  // namespace
