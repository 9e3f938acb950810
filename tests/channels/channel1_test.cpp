/*
 * Tests channel 1, whose query is two HTTPS GETs. A detection request to autoComNum gives the
 * company code for the number. A query request then carries that code, the number, a random temp
 * value and a fixed header block, including the csrftoken cookie. fetchCsrfToken reads the token
 * from the start page into state.csrfToken, and later queries send it. The tests pin the exact
 * requests, how answers and failures set the company and steps of result(), how the detected code
 * stays one parameter value, and that a query started during the start-up fetch waits for the
 * token.
 */
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "channel_fixture.h"
#include "core/query_runs.h"
#include "core/site_cookie.h"
#include "query_parameters.h"

namespace {

using Channel1Test = ChannelTest;

TEST_F(Channel1Test, SendsDetectionThenQueryWithTheNineLineBlock) {
    services.setCsrfToken("tok-5b1e");
    fetchCsrfToken(state, services.hosts());
    // The token is fetched first and the log is then cleared, so only the detection and the query
    // are recorded below.
    services.clearRequests();

    ASSERT_EQ(query1("75123456789012"), 1);

    const std::vector<RecordedRequest> all = services.allRequests();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].overTls);
    EXPECT_EQ(all[0].method, "GET");
    EXPECT_EQ(all[0].target, "/autonumber/autoComNum?resultv2=1&text=75123456789012");
    // The start page's cookies travel with the detection through the
    // process-wide store.
    EXPECT_NE(all[0].header("Cookie").find("csrftoken=tok-5b1e"), std::string::npos);
    // Apart from that cookie line, whose place is the transport's, the
    // detection carries the default block and nothing else.
    std::vector<std::pair<std::string, std::string>> detectionLines;
    // Every header except Cookie is kept in the order sent, so the comparison checks both order
    // and duplicates.
    for (const auto& header : all[0].headers)
        if (header.first != "Cookie") detectionLines.push_back(header);
    const std::vector<std::pair<std::string, std::string>> defaultLines = {
        {"Host", "127.0.0.1:" + std::to_string(services.secureServer().port())},
        {"User-Agent", "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"},
        {"Accept", "*/*"},
        {"Referer", services.hosts().trackingSite.origin() + all[0].target},
        {"Accept-Language", "zh-cn"},
    };
    EXPECT_EQ(detectionLines, defaultLines);

    const RecordedRequest& query = all[1];
    EXPECT_EQ(query.method, "GET");
    // temp must be "0." followed by exactly sixteen digits, and phone must be present but empty.
    // The whole target must match, so any other order of parameters fails.
    EXPECT_TRUE(std::regex_match(
        query.target,
        std::regex(R"(/query\?type=zhongtong&postid=75123456789012&temp=0\.[0-9]{16}&phone=)")))
        << query.target;
    const std::string authority = "127.0.0.1:" + std::to_string(services.secureServer().port());
    // Referer is the site root on the same authority. The cookie line puts the fetched csrftoken
    // first, ahead of the fixed cookies that follow it.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Host", authority},
        {"User-Agent",
         "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:78.0) Gecko/20100101 Firefox/78.0"},
        {"Accept", "application/json, text/javascript, */*; q=0.01"},
        {"Accept-Language", "zh-CN,zh;q=0.8,zh-TW;q=0.7,zh-HK;q=0.5,en-US;q=0.3,en;q=0.2"},
        {"Accept-Encoding", ", deflate, br"},
        {"X-Requested-With", "XMLHttpRequest"},
        {"Referer", "https://" + authority + "/"},
        {"Cookie",
         "csrftoken=tok-5b1e; Hm_lvt_22ea01af58ba2be0fec7c11b25e88e6c=1604597514,1604601061,"
         "1604608997; Hm_lpvt_22ea01af58ba2be0fec7c11b25e88e6c=1604609012"},
    };
    // The block's keep-alive line is dropped by the request function and the
    // transport adds nothing of its own.
    EXPECT_EQ(query.headers, expected);
    // The query sends no body.
    EXPECT_EQ(query.body, "");
}

// Of the four steps of stepsAABA the second is dropped, leaving three times, newest first; the
// company 中通 comes from the default detection answer.
TEST_F(Channel1Test, SuccessKeepsStepsThroughTheFilter) {
    services.setSteps(stepsAABA());
    ASSERT_EQ(query1("75123456789012"), 1);
    const TrackResult got = result();
    EXPECT_EQ(got.companyName, gbk("中通"));
    EXPECT_EQ(got.times, (std::vector<std::string>{"2020-11-08 09:10:11", "2020-11-06 07:30:00",
                                                   "2020-11-05 06:00:00"}));
    const std::vector<FakeStep> steps = stepsAABA();
    EXPECT_EQ(got.contexts, gbkList({steps[0].context, steps[2].context, steps[3].context}));
}

// Only the exact message ok counts as success; OK, Ok, "ok " with a trailing space, an empty
// message and error all fail.
TEST_F(Channel1Test, MessageMustBeExactlyLowerCaseOk) {
    services.setSteps(stepsAABA());
    ASSERT_EQ(query1("75123456789012"), 1);

    // A failing query after a success: the steps go, the company is the
    // newly detected one.
    services.setCompanyCode("yunda");
    for (const char* message : {"OK", "Ok", "ok ", "", "error"}) {
        services.setTrackingMessage(message);
        EXPECT_EQ(query1("75123456789012"), 0) << message;
        const TrackResult got = result();
        // The company shown is the one detection gave for yunda, even though the query itself
        // failed.
        EXPECT_EQ(got.companyName, gbk("韵达")) << message;
        EXPECT_TRUE(got.times.empty()) << message;
        EXPECT_TRUE(got.contexts.empty()) << message;
    }
}

// An empty data array, or none at all, still counts as success with no steps. The second body uses
// single quotes, and the reader accepts it.
TEST_F(Channel1Test, EmptyOrMissingDataIsASuccessWithoutSteps) {
    setResult({"old", {"t"}, {"c"}});
    services.setRawAnswer(FakeRoute::TrackingQuery, R"({"message":"ok","data":[]})");
    EXPECT_EQ(query1("1"), 1);
    EXPECT_TRUE(result().times.empty());
    services.setRawAnswer(FakeRoute::TrackingQuery, R"({'message':'ok'})");
    EXPECT_EQ(query1("1"), 1);
    EXPECT_TRUE(result().contexts.empty());
    // The company is still the detected 中通, not the "old" placed before.
    EXPECT_EQ(result().companyName, gbk("中通"));
}

// Each fault hits only the query request. Detection still succeeds, so the company stays 中通 while
// the times and contexts are emptied.
TEST_F(Channel1Test, QueryFailuresEmptyTheStepsAndKeepTheDetectedCompany) {
    for (FakeFault fault : {FakeFault::HttpError, FakeFault::Garbage, FakeFault::EmptyBody,
                            FakeFault::DropConnection}) {
        setResult({"old", {"t"}, {"c"}});
        services.setFault(FakeRoute::TrackingQuery, fault);
        EXPECT_EQ(query1("75123456789012"), 0) << static_cast<int>(fault);
        const TrackResult got = result();
        EXPECT_EQ(got.companyName, gbk("中通")) << static_cast<int>(fault);
        EXPECT_TRUE(got.times.empty()) << static_cast<int>(fault);
        EXPECT_TRUE(got.contexts.empty()) << static_cast<int>(fault);
    }
}

// When detection fails the query still goes out, with an empty type, and succeeds. The company
// name is then empty rather than the earlier "old".
TEST_F(Channel1Test, FailedDetectionSendsAnEmptyTypeAndNamesNoCompany) {
    services.setSteps(stepsAABA());
    for (FakeFault fault : {FakeFault::HttpError, FakeFault::Garbage, FakeFault::EmptyBody,
                            FakeFault::DropConnection}) {
        services.clearRequests();
        setResult({"old", {}, {}});
        services.setFault(FakeRoute::Detection, fault);
        EXPECT_EQ(query1("75123456789012"), 1) << static_cast<int>(fault);
        EXPECT_EQ(result().companyName, "") << static_cast<int>(fault);
        EXPECT_EQ(result().times.size(), 3u);
        const std::vector<RecordedRequest> queries = services.requests(FakeRoute::TrackingQuery);
        ASSERT_EQ(queries.size(), 1u);
        // rfind at position 0 checks that the target starts with this prefix.
        EXPECT_EQ(queries[0].target.rfind("/query?type=&postid=75123456789012&temp=0.", 0), 0u)
            << queries[0].target;
    }
}

// A code holding & and # must stay one value of type, rather than adding a second postid or
// cutting the query short.
TEST_F(Channel1Test, DetectedCodeGoesIntoTheQueryAsOneParameterValue) {
    const std::string code = "x&postid=evil#frag";
    services.setCompanyCode(code);
    services.setSteps(stepsAABA());
    EXPECT_EQ(query1("75123456789012"), 1);
    // An unknown code is kept as the company name as it stands.
    EXPECT_EQ(result().companyName, code);
    const std::vector<RecordedRequest> queries = services.requests(FakeRoute::TrackingQuery);
    ASSERT_EQ(queries.size(), 1u);
    std::vector<std::string> names;
    for (const auto& [name, value] : queryParameters(queries[0].target)) names.push_back(name);
    // Exactly these four names, in order, show that neither the & nor the # in the code changed
    // how the target splits.
    EXPECT_EQ(names, (std::vector<std::string>{"type", "postid", "temp", "phone"}))
        << queries[0].target;
    EXPECT_EQ(queryParameter(queries[0].target, "type"), code);
    EXPECT_EQ(queryParameter(queries[0].target, "postid"), "75123456789012");
}

// A query answered after a 150 ms delay still succeeds with all three steps.
TEST_F(Channel1Test, SlowAnswersStillArrive) {
    services.setFaultDelay(std::chrono::milliseconds(150));
    services.setFault(FakeRoute::TrackingQuery, FakeFault::Delay);
    services.setSteps(stepsAABA());
    EXPECT_EQ(query1("75123456789012"), 1);
    EXPECT_EQ(result().times.size(), 3u);
}

TEST_F(Channel1Test, StartUpFetchReadsTheTokenWhereverItStands) {
    struct Case {
        std::string token;
        bool last;
        FakeFault fault;
        std::string expected;
    };
    // The token stands in the middle of the page or last on it. The page may also have no token,
    // or the page request may fail with an HTTP error.
    const Case cases[] = {
        {"mid-token", false, FakeFault::None, "mid-token"},
        {"last-token", true, FakeFault::None, "last-token"},
        {"", false, FakeFault::None, ""},
        {"lost", false, FakeFault::HttpError, ""},
    };
    for (const Case& c : cases) {
        {
            const std::lock_guard<std::mutex> lock(state.lock);
            // Each case starts from a stale token, so it shows what the fetch writes: the token it
            // found, or empty when the page has none or the request fails.
            state.csrfToken = "stale";
        }
        services.setCsrfToken(c.token, c.last);
        services.setFault(FakeRoute::StartPage, c.fault);
        fetchCsrfToken(state, services.hosts());
        const std::lock_guard<std::mutex> lock(state.lock);
        EXPECT_EQ(state.csrfToken, c.expected) << c.token;
    }
    const std::vector<RecordedRequest> pages = services.requests(FakeRoute::StartPage);
    // Each of the four fetches requests the root path once with GET.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].target, "/");
    EXPECT_EQ(pages[0].method, "GET");
}

TEST_F(Channel1Test, QueryStartedDuringTheStartUpFetchWaitsForTheToken) {
    services.setCsrfToken("awaited");
    services.setFaultDelay(std::chrono::milliseconds(300));
    services.setFault(FakeRoute::StartPage, FakeFault::Delay);
    std::thread startUp([this] { fetchCsrfToken(state, services.hosts()); });
    // The start page answers after 300 ms. Waiting until the server has seen that request makes
    // sure the fetch is under way before the query starts.
    ASSERT_TRUE(services.secureServer().waitForRequests(1, std::chrono::seconds(10)));

    const SingleQueryOutcome outcome = runQueryLocked(state, 1, "75123456789012", services.hosts());
    startUp.join();

    EXPECT_EQ(outcome.status, 1);
    const std::vector<RecordedRequest> queries = services.requests(FakeRoute::TrackingQuery);
    ASSERT_EQ(queries.size(), 1u);
    // The cookie starts with the awaited token, so the query used the value the fetch stored and
    // not an empty one.
    EXPECT_EQ(queries[0].header("Cookie").rfind("csrftoken=awaited; ", 0), 0u);
}

}  // namespace
