// The watch list's cells made from what follow.db keeps: the number of each
// row, the latest step and 取件信息 and 运输耗时 read from the stored steps.
#include "tracking/watch_list_row.h"

#include <gtest/gtest.h>

#include "text/charset.h"

namespace {

StoredWatch stored(const char* waybill, const std::string& historyUtf8, const char* name = "") {
    return {"2024-01-05  13:45:10", gbk("中通"), waybill, gbk(historyUtf8), name};
}

TEST(WatchListRows, AreNumberedInTheStoresOrderWithTheirLatestStep) {
    const std::vector<StoredWatch> parcels = {
        stored("Z1", R"({"r":[{"time":"2024-01-05 13:45:10","context":"派件中"}]})", "妈妈的药"),
        stored("Y2", "{}"),
        stored("N3", ""),
        stored("B4", "not json"),
    };

    const std::vector<WatchListRow> rows = watchListRows(parcels);

    ASSERT_EQ(rows.size(), 4u);
    const std::string expectedLatest[] = {gbk("2024-01-05 13:45:10 派件中"), " ", " ", " "};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].serialNumber, std::to_string(i + 1));
        EXPECT_EQ(rows[i].time, parcels[i].time);
        EXPECT_EQ(rows[i].company, parcels[i].company);
        EXPECT_EQ(rows[i].waybill, parcels[i].waybill);
        EXPECT_EQ(rows[i].name, parcels[i].name);
        EXPECT_EQ(rows[i].latestStep, expectedLatest[i]);
    }
    EXPECT_TRUE(watchListRows({}).empty());
}

// 取件信息 comes from all the steps: the newest code with its place, none
// once a newer step says the parcel was taken out; 运输耗时 spans the
// oldest to the newest step.
TEST(WatchListRows, CarryThePickupInformationAndTransitOfTheirSteps) {
    const std::string waiting =
        R"({"r":[{"time":"2024-03-02 10:00:00","context":"请凭取件码 8-2-3015 取件"},)"
        R"({"time":"2024-03-01 09:00:00","context":"快件已存放至【菜鸟驿站（幸福里店）】"}]})";
    const std::string takenOut =
        R"({"r":[{"time":"2024-03-03 09:00:00","context":"您的快件已取出"},)" + waiting.substr(6);

    const std::vector<WatchListRow> rows =
        watchListRows({stored("W1", waiting), stored("T2", takenOut), stored("E3", "not json")});

    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(gbkToUtf8(rows[0].pickup), "8-2-3015 · 菜鸟驿站（幸福里店）");
    EXPECT_EQ(gbkToUtf8(rows[0].latestStep), "2024-03-02 10:00:00 请凭取件码 8-2-3015 取件");
    EXPECT_EQ(rows[1].pickup, "");
    EXPECT_EQ(rows[2].pickup, "");
    EXPECT_EQ(gbkToUtf8(rows[0].transit), "1天1时");
    EXPECT_EQ(gbkToUtf8(rows[1].transit), "2天");
    EXPECT_EQ(rows[2].transit, "");

    WatchListRow shown = rows[1];
    fillStepCells(shown, gbk(waiting));
    EXPECT_EQ(shown.pickup, rows[0].pickup);
    EXPECT_EQ(shown.transit, rows[0].transit);
}

}  // namespace
