#include "core/company_table.h"

#include <vector>

#include "text/charset.h"
#include "text/gbk_text.h"

namespace {

// Rows are "code>name", in the order the lookup walks them.
const char* const kCompanyTableUtf8 =
    "shunfeng>顺丰\r\n"
    "ems>EMS\r\n"
    "youzhengguonei>邮政包裹\r\n"
    "huitongkuaidi>百世汇通\r\n"
    "shentong>申通\r\n"
    "zhongtong>中通\r\n"
    "yuantong>圆通\r\n"
    "guotongkuaidi>国通\r\n"
    "yunda>韵达\r\n"
    "tiantian>天天\r\n"
    "youshuwuliu>优速\r\n"
    "jd>京东\r\n"
    "zhaijisong>宅急送";

const std::vector<std::string>& companyRows() {
    static const std::vector<std::string> rows = gbkSplit(gbk(kCompanyTableUtf8), "\r\n");
    return rows;
}

}  // namespace

std::string companyNameForCode(const std::string& code) {
    // An empty code is contained in every row; naming the first carrier for
    // it would put a wrong company on every undetected waybill.
    if (code.empty()) return {};
    for (const std::string& row : companyRows()) {
        if (!gbkContains(row, code, true)) continue;
        const std::vector<std::string> parts = gbkSplit(row, ">");
        if (parts.size() == 2) return parts[1];
    }
    return code;
}
