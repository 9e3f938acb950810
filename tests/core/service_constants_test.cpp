/*
 * Checks the shapes of fixed request values without spelling them out, the exact header block sent
 * with channel-1 queries, and the default service endpoints. Cookie and search values are split
 * and checked by length, separators and allowed characters, so a truncated or mangled constant
 * fails here and not as a refused request.
 */
#include "core/service_constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/service_hosts.h"

namespace {

// Every separator ends a piece, so the result always has at least one piece, and separators at
// either end or side by side give empty pieces; "a; b" split at "; " gives "a" and "b".
std::vector<std::string> splitAt(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;
         start = at + separator.size()) {
        pieces.push_back(text.substr(start, at - start));
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// Splitting at "; " must give exactly 15 pieces, each a non-empty name, "=", and a non-empty value
// with no blank or semicolon, so a stray or missing separator changes the count or fails a pair.
TEST(ServiceConstants, Channel3CookieIsFifteenPairsOf1085Characters) {
    const std::string cookie(kChannel3Cookie);
    EXPECT_EQ(cookie.size(), 1085u);
    const std::vector<std::string> pairs = splitAt(cookie, "; ");
    ASSERT_EQ(pairs.size(), 15u);
    for (const std::string& pair : pairs) {
        const std::size_t eq = pair.find('=');
        ASSERT_NE(eq, std::string::npos) << pair;
        EXPECT_GT(eq, 0u) << pair;
        EXPECT_LT(eq + 1, pair.size()) << pair;
        EXPECT_EQ(pair.find(' '), std::string::npos) << pair;
        EXPECT_EQ(pair.find(';'), std::string::npos) << pair;
    }
}

// The first value is 15 digits; the second is 74 characters of letters and digits in which only
// "%2F" and "%2B" may appear as escapes, each at least once.
TEST(ServiceConstants, SearchValuesHaveTheirFixedShapes) {
    const std::string oq(kChannel3SearchOq);
    EXPECT_EQ(oq.size(), 15u);
    EXPECT_TRUE(std::all_of(oq.begin(), oq.end(), [](char c) { return std::isdigit(c); }));

    const std::string t(kChannel3SearchRsvT);
    EXPECT_EQ(t.size(), 74u);
    EXPECT_NE(t.find("%2F"), std::string::npos);
    EXPECT_NE(t.find("%2B"), std::string::npos);
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '%') {
            const std::string escape = t.substr(i, 3);
            EXPECT_TRUE(escape == "%2F" || escape == "%2B") << escape;
            // Together with the loop's own step this moves past the escape's two hex characters,
            // so they are not checked as plain characters.
            i += 2;
        } else {
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(t[i]))) << t[i];
        }
    }
}

// The block is nine lines in a fixed order, each ending in CRLF, with Host and Referer taken from
// the endpoint and the token placed right after "csrftoken=" in the Cookie line; port 443 does not
// appear for this https endpoint.
TEST(ServiceConstants, Channel1HeaderBlockHasNineLinesWithTheToken) {
    const ServiceEndpoint site{"https", "track.example", 443, {}};
    const std::string block = channel1QueryHeaders(site, "T0K");
    const std::vector<std::string> expected = {
        "Host: track.example",
        "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:78.0) Gecko/20100101 "
        "Firefox/78.0",
        "Accept: application/json, text/javascript, */*; q=0.01",
        "Accept-Language: zh-CN,zh;q=0.8,zh-TW;q=0.7,zh-HK;q=0.5,en-US;q=0.3,en;q=0.2",
        "Accept-Encoding: , deflate, br",
        "X-Requested-With: XMLHttpRequest",
        "Connection: keep-alive",
        "Referer: https://track.example/",
        "Cookie: csrftoken=T0K; Hm_lvt_22ea01af58ba2be0fec7c11b25e88e6c=1604597514,1604601061,"
        "1604608997; Hm_lpvt_22ea01af58ba2be0fec7c11b25e88e6c=1604609012",
    };
    std::string joined;
    for (const std::string& line : expected) joined += line + "\r\n";
    EXPECT_EQ(block, joined);

    // Nothing stands between "csrftoken=" and ";" without a token; a test
    // port shows in Host and Referer.
    const ServiceEndpoint local{"https", "127.0.0.1", 8443, {}};
    // An empty token leaves "csrftoken=" directly followed by the next pair, and port 8443 is
    // written out in both Host and Referer.
    const std::string localBlock = channel1QueryHeaders(local, "");
    EXPECT_NE(localBlock.find("Cookie: csrftoken=; Hm_lvt_"), std::string::npos);
    // rfind from position 0 finds a match only at the start, so this checks the block opens with
    // the Host line.
    EXPECT_EQ(localBlock.rfind("Host: 127.0.0.1:8443\r\n", 0), 0u);
    EXPECT_NE(localBlock.find("Referer: https://127.0.0.1:8443/\r\n"), std::string::npos);
}

// Three endpoints default to https origins with no port shown, the tracking API uses plain http,
// and no CA file is set by default.
TEST(ServiceHosts, DefaultsAreTheRealServicesOverTheirSchemes) {
    const ServiceHosts hosts;
    EXPECT_EQ(hosts.trackingSite.origin(), "https://www.kuaidi100.com");
    EXPECT_EQ(hosts.searchSite.origin(), "https://www.baidu.com");
    EXPECT_EQ(hosts.expressApi.origin(), "https://express.baidu.com");
    EXPECT_EQ(hosts.trackingApi.scheme, "http");
    EXPECT_EQ(hosts.trackingApi.origin(), "http://" + hosts.trackingApi.host);
    EXPECT_TRUE(hosts.trackingSite.caFile.empty());
    // Port 443 is kept here for http, while it was left out for https in the header block above,
    // so whether the port is shown depends on the scheme.
    EXPECT_EQ((ServiceEndpoint{"http", "h", 443, {}}).origin(), "http://h:443");
}

}  // namespace
