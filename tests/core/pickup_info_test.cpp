/*
 * Tests reading a pickup code, a pickup place and a courier phone from GBK step text, first from
 * one step and then from a parcel's whole history, and the three texts built from the result.
 * Values read back are converted with gbkToUtf8 so the expected values can be written as UTF-8
 * literals. readParcelPickupInfo combines steps given newest first, and the formatting functions
 * only look at the PickupInfo they are handed.
 */
#include "core/pickup_info.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/pickup_text.h"
#include "text/charset.h"

namespace {

// One step and the three values expected from it; a field is empty where nothing should be read.
struct StepCase {
    const char* stepUtf8;
    const char* codeUtf8;
    const char* placeUtf8;
    const char* phoneUtf8;
};

// Each failure is labelled with the step text, so a failing case can be found among the many in
// one table.
void expectRead(const StepCase& c, const PickupInfo& read) {
    EXPECT_EQ(gbkToUtf8(read.code), c.codeUtf8) << c.stepUtf8;
    EXPECT_EQ(gbkToUtf8(read.place), c.placeUtf8) << c.stepUtf8;
    EXPECT_EQ(gbkToUtf8(read.courierPhone), c.phoneUtf8) << c.stepUtf8;
}

// Codes follow several labels (取件码, 提货码, 取货码, 取件号码, 验证码), with or without a colon or brackets, and
// the place comes from a bracketed name or the name after a storing verb. In the last case the
// number split by a blank is passed over and the hyphenated one is read as the phone.
TEST(ReadStepPickupInfo, ReadsTheCarriersPhrasings) {
    const StepCase cases[] = {
        {"【杭州市】您的快件已存放至【菜鸟驿站（幸福里店）】，请凭取件码 8-2-3015 及时取件",
         "8-2-3015", "菜鸟驿站（幸福里店）", ""},
        {"快件已放入丰巢快递柜，取件码 123456，地址：幸福路1号", "123456", "丰巢快递柜", ""},
        {"已到达自提点，提货码A12-3-4567", "A12-3-4567", "自提点", ""},
        {"派件员：王五 电话：13800000000", "", "", "13800000000"},
        {"【丰巢】您的快件已投递至丰巢智能柜（阳光小区3号柜），取件码12345678", "12345678",
         "丰巢智能柜（阳光小区3号柜）", ""},
        {"【北京市】您的快件已送达 妈妈驿站（望京店），请凭取件码：6-5-1023取件", "6-5-1023",
         "妈妈驿站（望京店）", ""},
        {"您的包裹已放在快递超市(幸福路店)，取货码：B-08-1123", "B-08-1123", "快递超市(幸福路店)",
         ""},
        {"您的快件已由【京东自提点-幸福店】代收，提货码:668912", "668912", "京东自提点-幸福店", ""},
        {"快件已被兔喜生活超市代收点代收，取件号码 20-6-8，如有疑问请联系：021-12345678", "20-6-8",
         "兔喜生活超市代收点", "021-12345678"},
        {"凭取件码【5-3-2210】到菜鸟驿站取件", "5-3-2210", "菜鸟驿站", ""},
        {"取件码为 7788，请尽快取件", "7788", "", ""},
        {"您的快递已到快递柜，取件码:a1b2c3d4 ", "a1b2c3d4", "快递柜", ""},
        {"请凭短信验证码 554433 到代收点取件", "554433", "代收点", ""},
        {"快递员张三（13912345678）正在为您派件", "", "", "13912345678"},
        {"【派送中】快递员 李四，手机 15011112222，请保持电话畅通", "", "", "15011112222"},
        {"如有疑问请联系派件员 0571 88886666 或 0571-88886666", "", "", "0571-88886666"},
    };
    for (const StepCase& c : cases) expectRead(c, readStepPickupInfo(gbk(c.stepUtf8)));
}

// None of these may give a code: numbers after waybill or order labels, dates, times, prices
// ending in 元, mobile and hyphenated landline numbers, codes of 3 or 17 digits, and letters alone.
// The last case shows a 12-digit number after 联系电话 is not read as a phone either.
TEST(ReadStepPickupInfo, TakesNoWaybillOrderDateTimePriceOrPhoneForACode) {
    const StepCase cases[] = {
        {"【杭州转运中心】已发出，下一站【杭州滨江营业部】，运单号：SF1234567890123", "", "", ""},
        {"订单号 2024010512345678 已出库", "", "", ""},
        {"凭运单号码 SF1234567890 取件", "", "", ""},
        {"凭订单码 88776655 取件", "", "", ""},
        {"取件码：2024-01-05", "", "", ""},
        {"取件码 2024/01/05 前有效", "", "", ""},
        {"取件码 20240105 18:00 前有效", "", "", ""},
        {"取件码 2024年1月5日前有效", "", "", ""},
        {"取件码 1830:00", "", "", ""},
        {"请于2024-01-05 18:00前凭取件码取件", "", "", ""},
        {"取件码 12.50元", "", "", ""},
        {"取件码 1250元", "", "", ""},
        {"取件码：13800000000", "", "", ""},
        {"取件码 0571-88888888", "", "", ""},
        {"取件码已发送至您的手机13800000000，请注意查收", "", "", ""},
        {"客服电话95311，投诉电话400-800-9999", "", "", ""},
        {"收件人电话：13800000000，凭手机号码13900000000取件", "", "", ""},
        {"取件码 123", "", "", ""},
        {"取件码 12345678901234567", "", "", ""},
        {"取件码ABCD", "", "", ""},
        {"凭身份证取件", "", "", ""},
        {"您的快件已签收，签收人：本人，感谢使用", "", "", ""},
        {"联系电话：138000000001", "", "", ""},
    };
    for (const StepCase& c : cases) expectRead(c, readStepPickupInfo(gbk(c.stepUtf8)));
}

// Scanning must move one whole character at a time, or the 0x41 second byte would start a code
// "A1234"; the second check shows a real ASCII A after the label does start one.
TEST(ReadStepPickupInfo, NeverStartsACodeInsideATwoByteCharacter) {
    // B0 41 is one character whose second byte reads as the letter A.
    const std::string step = gbk("取件码") + "\xB0\x41" + "1234";
    EXPECT_EQ(readStepPickupInfo(step).code, "");
    EXPECT_EQ(readStepPickupInfo(gbk("取件码") + "A1234").code, "A1234");
}

struct ParcelCase {
    std::vector<const char*> stepsUtf8;  // newest first
    const char* codeUtf8;
    const char* placeUtf8;
    const char* phoneUtf8;
};

// The code comes from the newest step carrying one, and it is cleared only by a newer step saying
// it was taken out (已取出, 已取件, 已领取), not by 已签收 or by an older pickup step. The place is taken from
// the code's own step or an older one, never from a newer step, and the phone from the newest step
// that has one, even when the code has been cleared.
TEST(ReadParcelPickupInfo, NewestCodeUnlessANewerStepSaysTakenOut) {
    const char* stored = "您的快件已存放至【菜鸟驿站（幸福里店）】，请凭取件码 8-2-3015 及时取件";
    const ParcelCase cases[] = {
        {{stored, "快件已到达【杭州转运中心】"}, "8-2-3015", "菜鸟驿站（幸福里店）", ""},
        {{"您的快件已取出，感谢使用", stored}, "", "", ""},
        {{"已取件，感谢使用菜鸟驿站", stored}, "", "", ""},
        {{"您的快件已领取", stored}, "", "", ""},
        {{"已签收，签收人：菜鸟驿站", stored}, "8-2-3015", "菜鸟驿站（幸福里店）", ""},
        {{"请凭取件码 1111 取件", "已取件", "取件码 2222"}, "1111", "", ""},
        {{"请凭取件码 8-2-3015 取件", "快件已放入丰巢快递柜", "已到达【杭州市】"},
         "8-2-3015",
         "丰巢快递柜",
         ""},
        {{"快件已放入丰巢快递柜", "请凭取件码 3333 取件"}, "3333", "", ""},
        {{stored, "派件员：王五 电话：13800000000", "快递员电话 13900000000"},
         "8-2-3015",
         "菜鸟驿站（幸福里店）",
         "13800000000"},
        {{"您的快件已取出", "取件码 4444，派件员电话13800000000"}, "", "", "13800000000"},
        {{"派件员：王五 电话：13800000000"}, "", "", "13800000000"},
        {{}, "", "", ""},
    };
    for (const ParcelCase& c : cases) {
        // Each step gets the time "t"; only the contexts matter for reading pickup details.
        TrackResult steps;
        for (const char* step : c.stepsUtf8) {
            steps.times.push_back("t");
            steps.contexts.push_back(gbk(step));
        }
        const PickupInfo read = readParcelPickupInfo(steps);
        // An empty history has no first step, so the failure label falls back to an empty string.
        const std::string first = c.stepsUtf8.empty() ? "" : c.stepsUtf8.front();
        EXPECT_EQ(gbkToUtf8(read.code), c.codeUtf8) << first;
        EXPECT_EQ(gbkToUtf8(read.place), c.placeUtf8) << first;
        EXPECT_EQ(gbkToUtf8(read.courierPhone), c.phoneUtf8) << first;
    }
}

// The column text needs a code and adds " · place" only when a place is known; the summary suffix
// shows the code alone, and both are empty without a code even when a place or phone is known.
TEST(PickupTexts, ShowTheCodeAndThePlaceWhenKnown) {
    const PickupInfo full{gbk("8-2-3015"), gbk("菜鸟驿站（幸福里店）"), gbk("13800000000")};
    const PickupInfo codeOnly{"7788", "", ""};
    const PickupInfo placeOnly{"", gbk("丰巢快递柜"), gbk("13800000000")};

    EXPECT_EQ(gbkToUtf8(pickupColumnText(full)), "8-2-3015 · 菜鸟驿站（幸福里店）");
    EXPECT_EQ(pickupColumnText(codeOnly), "7788");
    EXPECT_EQ(pickupColumnText(placeOnly), "");

    EXPECT_EQ(gbkToUtf8(pickupSummarySuffix(full)), " / 取件码：8-2-3015");
    EXPECT_EQ(gbkToUtf8(pickupSummarySuffix(codeOnly)), " / 取件码：7788");
    EXPECT_EQ(pickupSummarySuffix(placeOnly), "");
}

// When the step has a code, the notice gets a first line "取件码 <code>", plus " · <place>" if a
// place is read, before the step text; otherwise the notice is the step text unchanged, leading
// time included.
TEST(PickupTexts, NoticeLeadsWithTheCodeOfTheNewStep) {
    const struct {
        const char* stepUtf8;
        const char* noticeUtf8;
    } cases[] = {
        {"2024-01-05 10:00:00 快件已存放至【菜鸟驿站（幸福里店）】，请凭取件码 8-2-3015 及时取件",
         "取件码 8-2-3015 · 菜鸟驿站（幸福里店）\n"
         "2024-01-05 10:00:00 快件已存放至【菜鸟驿站（幸福里店）】，请凭取件码 8-2-3015 及时取件"},
        {"2024-01-05 10:00:00 提货码A12-3-4567",
         "取件码 A12-3-4567\n2024-01-05 10:00:00 提货码A12-3-4567"},
        {"2024-01-05 10:00:00 快件已放入丰巢快递柜", "2024-01-05 10:00:00 快件已放入丰巢快递柜"},
        {"2024-01-05 10:00:00 派件员：王五 电话：13800000000",
         "2024-01-05 10:00:00 派件员：王五 电话：13800000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gbkToUtf8(pickupNoticeText(gbk(c.stepUtf8))), c.noticeUtf8);
    }
}

}  // namespace
