#include "core/pickup_info.h"

#include <algorithm>

#include "core/history_text.h"
#include "text/charset.h"
#include "text/gbk_text.h"
#include "text/regex_matcher.h"

namespace {

constexpr std::size_t kShortestCode = 4;
constexpr std::size_t kLongestCode = 16;

// The patterns are written in UTF-8 here and run on GBK subjects, so each is
// converted once. Blanks include the full-width space; separators are the
// punctuation that ends a name.
// clang-format off
#define BLANK "\\s　"
#define SEPARATORS BLANK "，。；！？、,.;!?:："
#define PLACE_WORDS "驿站|快递柜|丰巢|自提点|代收点|快递超市"
#define LEAD_WORDS "放入|存放|存入|放至|放在|到达|送达|送至|送到|投递|投至|进入|在|至|于|由|被|到"

// A keyword, then blanks, a colon, 为/是 or an opening bracket, then the
// code. What follows the code must not make it a decimal, a date or a
// time: "12.50", "2024/1/5", "2024年", "0105 18:00".
const char* const kCodePattern =
    "(?:取件码|提货码|取货码|取件号码?|凭[^" SEPARATORS "单]{0,8}?码)"
    "(?:[" BLANK ":：]|为|是)*[【\\[（(「“\"]?"
    "([A-Za-z0-9][A-Za-z0-9-]*+)"
    "(?![.．:：/][0-9]|[年月日时点分秒元号]|[" BLANK "]*[0-9]{1,2}[:：][0-9]{2})";

// A bracketed name that holds a place word: 【菜鸟驿站（幸福里店）】.
const char* const kBracketPlacePattern =
    "[【\\[]([^【】\\[\\]" SEPARATORS "]{0,30}?"
    "(?:" PLACE_WORDS ")"
    "[^【】\\[\\]" SEPARATORS "]{0,30}?)[】\\]]";

// Otherwise the place word with the name around it: from after a verb that
// puts the parcel somewhere (放入, 到达, 至, ...) or after punctuation, to
// the first word that begins the rest of the sentence (请, 凭, 取, ...), a
// name in brackets after the word included.
const char* const kPlacePattern =
    "(?:^|[" SEPARATORS "]|" LEAD_WORDS ")"
    "((?:(?!" LEAD_WORDS "|已|您|的)[^" SEPARATORS "【】\\[\\]<>《》（()）]){0,20}?"
    "(?:" PLACE_WORDS ")"
    "(?:[（(][^（()）\\r\\n]{1,30}[)）]"
    "|(?!请|凭|取|提|待|已|及|联系|电话|手机|地址|代收|签收|派|快递员|的|为)"
    "[^" SEPARATORS "【】\\[\\]<>《》（()）]){0,20})";

// A keyword about the courier, not about the reader ("您的手机"), then the
// first mobile or landline number in the same sentence.
const char* const kPhonePattern =
    "(?<!您的|您|收件人|寄件人|凭)(?:电话|手机|联系|派件员|快递员)"
    "[^。；;！!？?\\r\\n]{0,20}?(?<![0-9A-Za-z])"
    "(1[3-9][0-9]{9}|0[1-9][0-9]{1,2}-?[1-9][0-9]{6,7})(?![0-9])";

#undef LEAD_WORDS
#undef PLACE_WORDS
#undef SEPARATORS
#undef BLANK
// clang-format on

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool hasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// 2024-01-05, 2024-1-5
bool isDate(std::string_view text) {
    const std::vector<std::string> parts = gbkSplit(text, "-");
    return parts.size() == 3 && parts[0].size() == 4 && parts[1].size() <= 2 &&
           parts[2].size() <= 2 &&
           std::all_of(parts.begin(), parts.end(), [](const auto& part) { return isDigits(part); });
}

// 13800000000, 0571-88888888
bool isPhoneNumber(std::string_view text) {
    if (text.size() == 11 && isDigits(text) && text[0] == '1' && text[1] >= '3') return true;
    const std::vector<std::string> parts = gbkSplit(text, "-");
    return parts.size() == 2 && parts[0].size() >= 3 && parts[0].size() <= 4 &&
           parts[0][0] == '0' && isDigits(parts[0]) && parts[1].size() >= 7 &&
           parts[1].size() <= 8 && isDigits(parts[1]);
}

bool isCode(std::string_view text) {
    return text.size() >= kShortestCode && text.size() <= kLongestCode && hasDigit(text) &&
           !isDate(text) && !isPhoneNumber(text);
}

// Returns the first code of the text; empty when none passes.
std::string readCode(std::string_view text) {
    static const std::string pattern = gbk(kCodePattern);
    RegexMatcher matcher;
    matcher.execute(pattern, text);
    for (int i = 1; i <= matcher.matchCount(); ++i) {
        std::string code = matcher.submatchText(i, 1);
        while (!code.empty() && code.back() == '-') code.pop_back();
        if (isCode(code)) return code;
    }
    return {};
}

std::string firstGroup(const std::string& pattern, std::string_view text) {
    RegexMatcher matcher;
    matcher.execute(pattern, text, false, true, false);
    return matcher.submatchText(1, 1);
}

std::string readPlace(std::string_view text) {
    static const std::string bracketed = gbk(kBracketPlacePattern);
    static const std::string named = gbk(kPlacePattern);
    // 【丰巢】 heads many a message that names the locker in full later on.
    const std::string inBrackets = firstGroup(bracketed, text);
    const std::string inText = firstGroup(named, text);
    return gbkTrim(inText.size() > inBrackets.size() ? inText : inBrackets);
}

std::string readPhone(std::string_view text) {
    static const std::string pattern = gbk(kPhonePattern);
    return firstGroup(pattern, text);
}

}  // namespace

PickupInfo readStepPickupInfo(std::string_view stepText) {
    return {readCode(stepText), readPlace(stepText), readPhone(stepText)};
}

bool saysTakenOut(std::string_view stepText) {
    static const std::string marks[] = {gbk("已取件"), gbk("已取出"), gbk("已领取")};
    return std::any_of(std::begin(marks), std::end(marks),
                       [&](const std::string& mark) { return gbkContains(stepText, mark); });
}

PickupInfo readParcelPickupInfo(const TrackResult& stepsNewestFirst) {
    PickupInfo parcel;
    bool cleared = false;
    for (const std::string& step : stepsNewestFirst.contexts) {
        const bool takenOut = saysTakenOut(step);
        cleared = cleared || takenOut;
        const PickupInfo read =
            takenOut ? PickupInfo{{}, {}, readPhone(step)} : readStepPickupInfo(step);
        if (parcel.courierPhone.empty()) parcel.courierPhone = read.courierPhone;
        if (!cleared && parcel.code.empty() && !read.code.empty()) parcel.code = read.code;
        if (!parcel.code.empty() && parcel.place.empty()) parcel.place = read.place;
        if (!parcel.courierPhone.empty() && (cleared || !parcel.place.empty())) break;
    }
    return parcel;
}

PickupInfo readHistoryPickupInfo(const std::string& historyText) {
    return readParcelPickupInfo(readHistorySteps(historyText));
}
