/*
 * Checks channel 3 against the fake services. A search page request yields a token, and the
 * token's com:'…' piece becomes the company. Both go into a callback-wrapped request to the
 * express API, whose answer is parsed into the query state's result. The tests fix the exact
 * targets and headers, how the token is escaped, what happens when the token or the answer is
 * missing, and how the answer's fullname, time and desc members are read. Each query runs under
 * the state's lock through the fixture's query3, and result() reads the outcome back.
 */
#include <gtest/gtest.h>

#include "channel_fixture.h"
#include "core/service_constants.h"
#include "query_parameters.h"

namespace {

using Channel3Test = ChannelTest;

// Expected as the cb parameter of every API request; the raw answers below also wrap their JSON in
// a call of it.
const std::string kCallback = "jQuery1102006219520766524633_1608865287656";

std::string searchTarget(const std::string& number) {
    // Exact target of the search page request. Only wd varies, set to the waybill as given, so
    // comparing whole strings also pins every other parameter and their order.
    return "/s?ie=utf-8&f=8&rsv_bp=1&rsv_idx=2&ch=&tn=baiduhome_pg&bar=&wd=" + number +
           "&rsv_spt=1&oq=" + std::string(kChannel3SearchOq) +
           "&rsv_pq=895a832c000005a6&rsv_t=" + std::string(kChannel3SearchRsvT) +
           "&rqlang=cn&rsv_btype=t&rsv_dl=tb";
}

std::string apiTarget(const std::string& token, const std::string& company,
                      const std::string& number) {
    // Token and company are spliced in as passed, so each case supplies the already escaped form
    // it expects to see sent.
    return "/express/api/express?query_from_srcid=&isBaiduBoxApp=10002&isWisePc=10020&tokenV2=" +
           token + "&cb=" + kCallback + "&appid=10002&com=" + company + "&nu=" + number +
           "&vcode=&token=&qid=8ed20b24000179c9&_=1608865287660";
}

// The two fields of the block, then the defaults of the request function
// that the block does not name, then the fixed cookie text; nothing else.
void expectChannel3Headers(const RecordedRequest& request, const ServiceEndpoint& endpoint) {
    EXPECT_TRUE(request.overTls);
    EXPECT_EQ(request.method, "GET");
    // Compared as an ordered list, so a header that is added, missing or out of place fails the
    // test, not only a wrong value.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Host", endpoint.authority()},
        {"Client-Ip", "[ranip]"},
        {"User-Agent", std::string(kChannel3UserAgent)},
        {"Accept", "*/*"},
        {"Referer", endpoint.origin() + request.target},
        {"Accept-Language", "zh-cn"},
        {"Cookie", std::string(kChannel3Cookie)},
    };
    EXPECT_EQ(request.headers, expected);
}

TEST_F(Channel3Test, SearchesForTheTokenThenAsksTheExpressApi) {
    // The company expected below is the com:'yunda' piece cut out of this token; the token itself
    // goes out whole.
    services.setSearchToken("TKN42com:'yunda'x");
    // The test expects exactly two requests: the search page first, then the API.
    ASSERT_EQ(query3("75123456789012"), 1);
    const std::vector<RecordedRequest> all = services.allRequests();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].target, searchTarget("75123456789012"));
    expectChannel3Headers(all[0], services.hosts().searchSite);
    EXPECT_EQ(all[1].target, apiTarget("TKN42com:'yunda'x", "com:'yunda'", "75123456789012"));
    expectChannel3Headers(all[1], services.hosts().expressApi);
}

// Token and company parameter go back with only the bytes escaped that
// would break the URL (controls, blank, DEL, bytes of 0x80 and above) or
// change its parameters ("&", "#"); everything else, escapes included, goes
// out as the page had it, and the waybill stays the one asked for.
TEST_F(Channel3Test, TokenAndCompanyCannotBreakOrReshapeTheApiUrl) {
    struct TokenCase {
        std::string pageToken;  // UTF-8, as the search page holds it
        std::string sentToken;
        std::string sentCompany;
    };
    // The cases cover several forms. A plain token passes as is. Blanks become %20. An & and #
    // that would add an nu parameter or a fragment are escaped, and with no com:'…' piece they
    // leave the company empty. Reserved characters and escapes already present pass untouched.
    // Control bytes and DEL are escaped, and each Chinese character goes out as two escaped bytes
    // rather than the three it has in UTF-8.
    const TokenCase cases[] = {
        {"TKN42com:'zhongtong'x", "TKN42com:'zhongtong'x", "com:'zhongtong'"},
        {"abc', com:'yunda', x", "abc',%20com:'yunda',%20x", "com:'yunda'"},
        {"&nu=OTHER#", "%26nu=OTHER%23", ""},
        {"a%2Fb+c/d?e=f;!$()*,@[]~com:'x y'", "a%2Fb+c/d?e=f;!$()*,@[]~com:'x%20y'", "com:'x%20y'"},
        {"t\x01\tz\x7F\x1F中com:'中&通'", "t%01%09z%7F%1F%D6%D0com:'%D6%D0%26%CD%A8'",
         "com:'%D6%D0%26%CD%A8'"},
    };
    const std::string number = "75123456789012";
    services.setStepsForNumber(number, stepsAABA());
    // A second waybill with one step: if the token let nu=OTHER through, the result would hold one
    // context instead of the three checked below.
    services.setStepsForNumber("OTHER", {{"2021-01-01 00:00:00", "another parcel"}});
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.sentToken);
        services.clearRequests();
        services.setSearchToken(c.pageToken);
        EXPECT_EQ(query3(number), 1);
        const std::vector<RecordedRequest> api = services.requests(FakeRoute::ExpressApi);
        EXPECT_EQ(api.size(), 1u);
        // Stops this case before indexing an empty list; the wrong count is already reported.
        if (api.size() != 1) continue;
        EXPECT_EQ(api[0].target, apiTarget(c.sentToken, c.sentCompany, number));
        // The nu parameter must still be the waybill asked for, even when the token carried its
        // own nu.
        EXPECT_EQ(queryParameter(api[0].target, "nu"), number);
        EXPECT_EQ(queryParameter(api[0].target, "cb"), kCallback);
        // Three contexts are the four AABA steps after the filter drops the repeated second one.
        EXPECT_EQ(result().contexts.size(), 3u);
    }
}

TEST_F(Channel3Test, MissingTokenStillAsksTheApi) {
    // Each way the search page can fail leaves no token, yet the API is still asked with tokenV2
    // and com empty, and query3 still returns 1.
    for (FakeFault fault :
         {FakeFault::HttpError, FakeFault::EmptyBody, FakeFault::DropConnection}) {
        services.clearRequests();
        services.setFault(FakeRoute::SearchPage, fault);
        EXPECT_EQ(query3("75123456789012"), 1);
        const std::vector<RecordedRequest> api = services.requests(FakeRoute::ExpressApi);
        ASSERT_EQ(api.size(), 1u);
        EXPECT_EQ(api[0].target, apiTarget("", "", "75123456789012"));
    }
}

TEST_F(Channel3Test, ReadsCompanyAndEpochStepsThroughTheFilter) {
    // The company is set in UTF-8 and is expected back as the bytes gbk() gives for it.
    services.setCompanyName("中通快递");
    services.setSteps(stepsAABA());
    ASSERT_EQ(query3("75123456789012"), 1);
    const TrackResult got = result();
    EXPECT_EQ(got.companyName, gbk("中通快递"));
    // Epoch seconds come out on a UTC+8 clock with one blank; the hours
    // stay below 12 so either clock of the locale writes them alike.
    EXPECT_EQ(got.times, (std::vector<std::string>{"2020-11-08 09:10:11", "2020-11-06 07:30:00",
                                                   "2020-11-05 06:00:00"}));
    // Step 1 repeats step 0's text and is filtered out, so the contexts hold steps 0, 2 and 3 in
    // newest-first order.
    const std::vector<FakeStep> steps = stepsAABA();
    EXPECT_EQ(got.contexts, gbkList({steps[0].context, steps[2].context, steps[3].context}));
}

TEST_F(Channel3Test, KnownEpochRendersInUtc8) {
    services.setRawAnswer(FakeRoute::ExpressApi,
                          kCallback +
                              "({\"company\":{\"a\":\"b\",\"fullname\":\"\\u4e2d\\u901a\","
                              "\"c\":\"d\"},\"context\":[{\"time\":\"1608865287\","
                              "\"desc\":\"\\u5df2\\u7b7e\\u6536 http:\\/\\/x\\/y\"}]})");
    ASSERT_EQ(query3("1"), 1);
    const TrackResult got = result();
    EXPECT_EQ(got.companyName, gbk("中通"));
    // 1608865287 is 03:01:27 UTC on 2020-12-25; eight hours later gives 11:01:27.
    EXPECT_EQ(got.times, std::vector<std::string>{"2020-12-25 11:01:27"});
    EXPECT_EQ(got.contexts, std::vector<std::string>{gbk("已签收 http://x/y")});
}

TEST_F(Channel3Test, AnswerWithoutFullnameKeepsTheCompanyAndEmptiesTheSteps) {
    services.setSteps(stepsAABA());
    ASSERT_EQ(query3("75123456789012"), 1);
    const std::string company = result().companyName;
    ASSERT_FALSE(company.empty());

    // An empty company name gives an answer without fullname. query3 then returns 0, the company
    // from the first query stays, and times and contexts are emptied.
    services.setCompanyName("");
    EXPECT_EQ(query3("75123456789012"), 0);
    EXPECT_EQ(result().companyName, company);
    EXPECT_TRUE(result().times.empty());
    EXPECT_TRUE(result().contexts.empty());

    for (FakeFault fault : {FakeFault::HttpError, FakeFault::Garbage, FakeFault::EmptyBody,
                            FakeFault::DropConnection}) {
        // Puts a step back before each fault, so the check sees the steps cleared by the failed
        // query rather than left empty from before.
        setResult({company, {"t"}, {"c"}});
        services.setFault(FakeRoute::ExpressApi, fault);
        EXPECT_EQ(query3("75123456789012"), 0) << static_cast<int>(fault);
        EXPECT_EQ(result().companyName, company);
        EXPECT_TRUE(result().times.empty());
    }
}

TEST_F(Channel3Test, PatternsTakeTheFirstFullnameAndIgnoreCase) {
    struct Case {
        std::string body;
        int status;
        std::string companyUtf8;
        std::vector<std::string> times;
        std::vector<std::string> contexts;
    };
    // The first body has two fullnames and the first wins; with no time or desc the lists stay
    // empty but the status is 1. The second shows that member names match in any case. The third
    // has fullname as the first member, which does not match, so the status is 0 and the preset
    // company stays.
    const Case cases[] = {
        {R"(cb({"x":"1","fullname":"First","y":"2","fullname":"Second","z":"3"}))",
         1,
         "First",
         {},
         {}},
        {R"(cb({"x":"1","FULLNAME":"Caps","y":"2","TIME":"1608865287","DESC":"d"}))",
         1,
         "Caps",
         {"2020-12-25 11:01:27"},
         {"d"}},
        {R"(cb({"fullname":"NoLeadingMember","y":"2"}))", 0, "keep", {}, {}},
        // The escaped quotation mark is resolved before the patterns run, so
        // the lazy group ends there.
        {R"(cb({"a":"b","fullname":"F","c":"d","time":"1608865287","desc":"say \"hi\" now"}))",
         1,
         "F",
         {"2020-12-25 11:01:27"},
         {"say "}},
    };
    for (const Case& c : cases) {
        // The preset company "keep" shows whether a failed match leaves the previous company in
        // place.
        setResult({"keep", {}, {}});
        services.setRawAnswer(FakeRoute::ExpressApi, c.body);
        EXPECT_EQ(query3("1"), c.status) << c.body;
        EXPECT_EQ(result().companyName, gbk(c.companyUtf8)) << c.body;
        EXPECT_EQ(result().times, c.times) << c.body;
        EXPECT_EQ(result().contexts, c.contexts) << c.body;
    }
}

}  // namespace
