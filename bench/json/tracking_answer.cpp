/*
 * Builds a synthetic tracking answer as one JSON string: a fixed header, then `steps` step objects
 * whose contexts cycle through eight phrases and whose times walk back from a base time.
 * stepsForSize measures a 100-step answer to pick a step count for a target size.
 */
#include "tracking_answer.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 8> kPhrases = {
    "【深圳市】快件已从深圳转运中心发出，准备发往广州转运中心",
    "【广州市】快件已到达 广州白云区新市网点",
    "【广州市】广州白云区新市网点 的派件员 张三 正在为您派件，电话：020-12345678",
    "快件已签收，签收人：本人/前台代收，如有疑问请联系 \"客服\" 95546",
    "【上海市】快件在 上海浦东转运中心 进行装车扫描，即将发往：北京",
    "Parcel arrived at sorting centre / hub 12 (gate \"B\")",
    "【杭州市】您的快件已由 菜鸟驿站 代收，取件码 12-3-4567",
    "【北京市】快件派送不成功，原因：收件人拒收，将退回寄件人",
};

std::string stepTime(int index) {
    // Walk back in time one step at a time so every time differs.
    int minutes = 60 * 24 * 30 - index * 37;
    // The formatted time is 19 characters, so 32 bytes leaves room for the terminating NUL.
    char text[32];
    std::snprintf(text, sizeof text, "2020-%02d-%02d %02d:%02d:%02d", 1 + (minutes / 43200) % 12,
                  1 + (minutes / 1440) % 28, (minutes / 60) % 24, minutes % 60, index % 60);
    return text;
}

}  // namespace

std::string trackingAnswerUtf8(int steps) {
    std::string json = R"({"message":"ok","nu":"4304685532100","ischeck":"1","condition":"F00",)"
                       R"("com":"yunda","status":"200","state":"3","data":[)";
    for (int i = 0; i < steps; ++i) {
        if (i > 0) json += ',';
        const std::string time = stepTime(i);
        std::string context;
        // Only double quotes get a backslash, which is enough because none of the phrases holds a
        // backslash or a control character. Step 3's "客服" becomes \"客服\".
        for (char c : kPhrases[static_cast<std::size_t>(i) % kPhrases.size()]) {
            if (c == '"') context += '\\';
            context += c;
        }
        json.append(R"({"time":")").append(time).append(R"(","ftime":")").append(time);
        // The escaped slash `\/` and the suffix 第N站 make each context distinct and make every
        // parser unescape at least one sequence per step.
        json.append(R"(","context":")").append(context).append(R"( \/ 第)");
        json.append(std::to_string(i)).append(R"(站","location":""})");
    }
    json += "]}";
    return json;
}

int stepsForSize(std::size_t bytes) {
    // This average includes a hundredth of the fixed header, and the division truncates, so the
    // answer from stepsForSize comes out close to `bytes` rather than exactly at it.
    const std::size_t perStep = trackingAnswerUtf8(100).size() / 100;
    return static_cast<int>(bytes / perStep);
}
