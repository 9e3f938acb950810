// The origin of a parcel as a table of the ways a carrier's earliest step
// names its place: a hub, a province with city and district, a city alone,
// a region, a province without 省, the longer city names, and steps that
// name none.
#include "batch/parcel_origin.h"

#include <gtest/gtest.h>

#include "text/charset.h"

namespace {

struct Case {
    const char* step;
    const char* city;
};

const Case kCases[] = {
    {"【杭州转运中心】已发出", "杭州"},
    {"【浙江省杭州市萧山区】的萧山公司已揽收", "杭州"},
    {"【杭州市】", "杭州"},
    {"  【北京市朝阳区】快件已揽收", "北京"},
    {"【广西壮族自治区南宁市】", "南宁"},
    {"【浙江杭州转运中心】", "杭州"},
    {"【乌鲁木齐转运中心】", "乌鲁木齐"},
    {"【石家庄市】", "石家庄"},
    {"【吉林市】", "吉林"},
    {"【上海】", "上海"},
    {"【 义乌 】", "义乌"},
    {"快件已揽收", ""},
    {"已到达【杭州转运中心】", ""},
    {"【】已揽收", ""},
    {"【杭州转运中心 已发出", ""},
    {"", ""},
};

TEST(ParcelOrigin, TableOfPhrasings) {
    for (const Case& c : kCases) EXPECT_EQ(gbkToUtf8(originCity(gbk(c.step))), c.city) << c.step;
}

}  // namespace
