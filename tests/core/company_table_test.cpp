#include "core/company_table.h"

#include <gtest/gtest.h>

#include "text/charset.h"

namespace {

struct CompanyCase {
    const char* code;
    const char* nameUtf8;
};

TEST(CompanyNameForCode, FollowsTheTableByContainmentIgnoringCase) {
    const CompanyCase cases[] = {
        {"zhongtong", "中通"},
        {"ZHONGTONG", "中通"},
        {"ems", "EMS"},
        {"Ems", "EMS"},
        {"youzheng", "邮政包裹"},
        {"tong", "百世汇通"},
        {"jd", "京东"},
        {"zhaijisong", "宅急送"},
        {"shunfeng", "顺丰"},
        {"debangwuliu", "debangwuliu"},
        {"shunfengkuaiyun", "shunfengkuaiyun"},
    };
    for (const CompanyCase& c : cases) {
        EXPECT_EQ(companyNameForCode(c.code), gbk(c.nameUtf8)) << c.code;
    }
}

TEST(CompanyNameForCode, NameTextAndSeparatorMatchToo) {
    // The test looks at the whole row, so a code naming a display name or
    // the separator finds its row.
    EXPECT_EQ(companyNameForCode(gbk("韵达")), gbk("韵达"));
    EXPECT_EQ(companyNameForCode(gbk("申")), gbk("申通"));
    EXPECT_EQ(companyNameForCode(">"), gbk("顺丰"));
}

TEST(CompanyNameForCode, EmptyCodeGivesEmptyName) { EXPECT_EQ(companyNameForCode(""), ""); }

}  // namespace
