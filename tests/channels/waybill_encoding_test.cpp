/*
 * Checks that a waybill reaches each of the five routes used by the three channels as exactly one
 * query parameter value. A GBK number containing &, a blank, #, / and a Chinese character must
 * leave each target with the listed parameter names in their order, and must decode back to its
 * UTF-8 text. A plain number must appear unescaped in the request line.
 */
#include <gtest/gtest.h>

#include "channel_fixture.h"
#include "query_parameters.h"

namespace {

using WaybillEncodingTest = ChannelTest;

struct RouteParameter {
    FakeRoute route;
    const char* parameter;
    std::vector<std::string> names;  // every parameter of the request, in order
};

const RouteParameter kRoutes[] = {
    {FakeRoute::Detection, "text", {"resultv2", "text"}},
    {FakeRoute::TrackingQuery, "postid", {"type", "postid", "temp", "phone"}},
    {FakeRoute::TrackingApi, "Express", {"Express"}},
    {FakeRoute::SearchPage,
     "wd",
     {"ie", "f", "rsv_bp", "rsv_idx", "ch", "tn", "bar", "wd", "rsv_spt", "oq", "rsv_pq", "rsv_t",
      "rqlang", "rsv_btype", "rsv_dl"}},
    {FakeRoute::ExpressApi,
     "nu",
     {"query_from_srcid", "isBaiduBoxApp", "isWisePc", "tokenV2", "cb", "appid", "com", "nu",
      "vcode", "token", "qid", "_"}},
};

TEST_F(WaybillEncodingTest, NumberReachesEveryServiceAsOneParameterValue) {
    // GBK number with URL-special characters and a Chinese character; the
    // services receive it as UTF-8.
    const std::string number = gbk("a&b #1/2单");
    const std::string expected = "a&b #1/2单";
    std::string message;
    query1(number);
    query2(number, message);
    query3(number);
    for (const RouteParameter& route : kRoutes) {
        const std::vector<RecordedRequest> requests = services.requests(route.route);
        ASSERT_EQ(requests.size(), 1u) << route.parameter;
        std::vector<std::string> names;
        for (const auto& [name, value] : queryParameters(requests[0].target)) names.push_back(name);
        // Comparing every name in order shows that the & and # neither split the value nor cut the
        // query short.
        EXPECT_EQ(names, route.names) << requests[0].target;
        EXPECT_EQ(queryParameter(requests[0].target, route.parameter), expected)
            << requests[0].target;
    }
}

TEST_F(WaybillEncodingTest, OrdinaryNumbersGoOutByteForByte) {
    const std::string number = "SF1234567890abc";
    std::string message;
    query1(number);
    query2(number, message);
    query3(number);
    for (const RouteParameter& route : kRoutes) {
        const std::vector<RecordedRequest> requests = services.requests(route.route);
        ASSERT_EQ(requests.size(), 1u);
        // An ordinary number must appear byte for byte right after its parameter's name and equals
        // sign.
        const std::string raw = std::string(route.parameter) + "=" + number;
        EXPECT_NE(requests[0].requestLine.find(raw), std::string::npos) << requests[0].requestLine;
    }
}

}  // namespace
