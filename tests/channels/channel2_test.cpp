/*
 * Tests channel 2, which sends a single plain-HTTP GET to /API/kd.php, percent-decodes the answer
 * and reads it as JSON. Code 1000, as a number or a string, is success. The company is read from
 * inside Express Company, and the steps from data keyed by time, replacing result(). Known error
 * codes give their own GBK message and leave the result alone. An answer that can't be read
 * becomes the message itself.
 */
#include <gtest/gtest.h>

#include "channel_fixture.h"

namespace {

using Channel2Test = ChannelTest;

// Put in place before a query, so the checks can tell whether the query replaced it.
const TrackResult kEarlier{"earlier", {"2020-01-01 10:00:00"}, {"earlier step"}};

void expectSameResult(const TrackResult& got, const TrackResult& expected) {
    EXPECT_EQ(got.companyName, expected.companyName);
    EXPECT_EQ(got.times, expected.times);
    EXPECT_EQ(got.contexts, expected.contexts);
}

TEST_F(Channel2Test, SendsOnePlainGetWithTheDefaultLines) {
    std::string message;
    query2("75123456789012", message);
    const std::vector<RecordedRequest> requests = services.allRequests();
    ASSERT_EQ(requests.size(), 1u);
    const RecordedRequest& request = requests[0];
    // Channel 2 uses plain HTTP, not TLS.
    EXPECT_FALSE(request.overTls);
    EXPECT_EQ(request.requestLine, "GET /API/kd.php?Express=75123456789012 HTTP/1.1");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"User-Agent", "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)"},
        {"Accept", "text/html, application/xhtml+xml, */*"},
        {"Accept-Encoding", "gbk, GB2312"},
        {"Accept-Language", "zh-cn"},
        {"Cache-Control", "no-cache"},
    };
    std::vector<std::pair<std::string, std::string>> sent;
    for (const auto& header : request.headers) {
        // Host is left out because it carries the fake server's port; the remaining lines must
        // match in order.
        if (header.first != "Host") sent.push_back(header);
    }
    EXPECT_EQ(sent, expected);
    // No cookie is sent.
    EXPECT_FALSE(request.hasHeader("Cookie"));
}

TEST_F(Channel2Test, Code1000ReadsCompanyAndStepsKeyedByTime) {
    services.setCompanyName("中通快递");
    services.setSteps(stepsAABA());
    // The code is changed only at the end of each pass, so the first pass reads the plain number
    // 1000 and the second the quoted string "1000".
    for (const char* code : {"1000", "\"1000\""}) {
        setResult(kEarlier);
        std::string message;
        EXPECT_EQ(query2("75123456789012", message), 1) << code;
        EXPECT_EQ(message, gbk("查询成功"));
        const TrackResult got = result();
        EXPECT_EQ(got.companyName, gbk("中通快递"));
        EXPECT_EQ(got.times, (std::vector<std::string>{"2020-11-08 09:10:11", "2020-11-06 07:30:00",
                                                       "2020-11-05 06:00:00"}));
        const std::vector<FakeStep> steps = stepsAABA();
        EXPECT_EQ(got.contexts, gbkList({steps[0].context, steps[2].context, steps[3].context}));
        services.setApiCode("\"1000\"");
    }
}

TEST_F(Channel2Test, OtherCodesGiveTheirMessageAndLeaveTheResultUntouched) {
    struct Case {
        const char* code;
        const char* messageUtf8;
    };
    const Case cases[] = {
        {"1001", "请输入快递单号！"},
        {"1002", "请输入正确的快递单号！"},
        {"5001", "接口冷却中！"},
        {"5002", "无权操作！"},
    };
    services.setSteps(stepsAABA());
    std::string message;
    // A success comes first, so the loop can show that each failing code leaves that result in
    // place.
    ASSERT_EQ(query2("75123456789012", message), 1);
    const TrackResult success = result();
    ASSERT_EQ(success.times.size(), 3u);
    for (const Case& c : cases) {
        services.setApiCode(c.code);
        message.clear();
        EXPECT_EQ(query2("75123456789012", message), 0) << c.code;
        EXPECT_EQ(message, gbk(c.messageUtf8)) << c.code;
        expectSameResult(result(), success);
    }
}

TEST_F(Channel2Test, Code1000WrittenAsDecimalFailsTheTextTest) {
    setResult(kEarlier);
    services.setApiCode("1000.0");
    services.setSteps(stepsAABA());
    std::string message;
    // The message lookup matches 1000.0 to the success message, but the success check compares the
    // code as text and fails. The result keeps its earlier company but loses its times and
    // contexts.
    EXPECT_EQ(query2("75123456789012", message), 0);
    EXPECT_EQ(message, gbk("查询成功"));
    const TrackResult got = result();
    EXPECT_EQ(got.companyName, "earlier");
    EXPECT_TRUE(got.times.empty());
    EXPECT_TRUE(got.contexts.empty());
}

TEST_F(Channel2Test, UnknownAnswersBecomeTheMessage) {
    struct Case {
        std::string body;
        std::string messageUtf8;
    };
    const Case cases[] = {
        {"{\"code\":7,\"msg\":\"%E5%A4%B1%E8%B4%A5\"}", "{\"code\":7,\"msg\":\"失败\"}"},
        {"<html>%E7%BB%B4%E6%8A%A4</html>", "<html>维护</html>"},
        {"", ""},
    };
    for (const Case& c : cases) {
        setResult(kEarlier);
        services.setRawAnswer(FakeRoute::TrackingApi, c.body);
        // message starts non-empty, so the empty body shows it is overwritten with an empty text.
        std::string message = "unset";
        EXPECT_EQ(query2("75123456789012", message), 0) << c.body;
        EXPECT_EQ(message, gbk(c.messageUtf8)) << c.body;
        expectSameResult(result(), kEarlier);
    }
    // An HTTP error or a dropped connection also fails without touching the result.
    for (FakeFault fault : {FakeFault::HttpError, FakeFault::DropConnection}) {
        services.setFault(FakeRoute::TrackingApi, fault);
        std::string message;
        EXPECT_EQ(query2("75123456789012", message), 0);
        expectSameResult(result(), kEarlier);
    }
}

TEST_F(Channel2Test, PercentEscapesAreDecodedBeforeTheJsonIsRead) {
    // %25 is decoded once, to %, and is not read again as the start of another escape.
    services.setRawAnswer(FakeRoute::TrackingApi,
                          "{\"code\":1000,\"Express Company\":{\"Name of company\":\"A%25B\"},"
                          "\"data\":{\"2020-01-02 10:00:00\":\"100%25 %E5%B7%B2%E7%AD%BE\","
                          "\"2020-01-01 10:00:00\":\"x\"}}");
    std::string message;
    ASSERT_EQ(query2("1", message), 1);
    const TrackResult got = result();
    EXPECT_EQ(got.companyName, "A%B");
    EXPECT_EQ(got.times, (std::vector<std::string>{"2020-01-02 10:00:00", "2020-01-01 10:00:00"}));
    EXPECT_EQ(got.contexts, (std::vector<std::string>{gbk("100% 已签"), "x"}));
}

TEST_F(Channel2Test, CompanyIsReadOnlyInsideExpressCompany) {
    setResult(kEarlier);
    // Name of company sits at the top level here, not inside Express Company.
    services.setRawAnswer(FakeRoute::TrackingApi,
                          "{\"code\":1000,\"Name of company\":\"outside\",\"data\":"
                          "[{\"time\":\"t\",\"context\":\"c\"}]}");
    std::string message;
    // Code 1000 alone makes this a success, though nothing usable is read from it.
    EXPECT_EQ(query2("1", message), 1);
    const TrackResult got = result();
    // The top-level Name of company is ignored, so the company name is empty.
    EXPECT_EQ(got.companyName, "");
    // Array elements have no keys and objects read as empty text.
    EXPECT_TRUE(got.times.empty());
}

}  // namespace
