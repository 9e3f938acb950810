// Cutting, header, URL, cookie and encoding helpers of the request
// functions, as tables of (input, expected) cases.
#include <gtest/gtest.h>

#include <set>

#include "http/cookies.h"
#include "http/header_field_list.h"
#include "http/header_text.h"
#include "http/random_fraction.h"
#include "http/text_cut.h"
#include "http/url_parts.h"
#include "text/charset.h"

namespace {

// TextBeforeAndAfterLast reuses these fields under other meanings, as its own comment states.
struct CutCase {
    std::string text, left, right, expected;
};

// textBetween takes the first left marker and then the first right marker after it. An empty left
// marker means the start of the text. A missing right marker gives "", and adjacent markers give
// "". In a marker, "#引号" matches a double quote, as the key="v" case shows.
TEST(TextCut, TextBetween) {
    // "中" in GBK is D6 D0; "\xD0" inside it must not be taken as a marker.
    const CutCase cases[] = {
        {"a=1; csrftoken=XYZ; b=2", "csrftoken=", ";", "XYZ"},
        {"a=1; csrftoken=XYZ", "csrftoken=", ";", ""},
        {"x[1]x[2]", "x[", "]", "1"},
        {"]x[1]", "x[", "]", "1"},
        {"abc", "", "c", "ab"},
        {"", "", "c", ""},
        {"abc", "a", "b", ""},
        {"abc", "z", "c", ""},
        {"key=\"v\"", gbk("key=#引号"), gbk("#引号"), "v"},
        {gbk("中") + "a=1;",
         "\xD0"
         "a",
         ";", ""},
        {"x" + gbk("中") + ";", "x", "\xD0;", ""},
        {"<" + gbk("中") + "\xD0;>", "<", "\xD0;", gbk("中")},
        {gbk("<中>文<"), "<", "<", gbk("中>文")},
    };
    for (const CutCase& c : cases) {
        EXPECT_EQ(textBetween(c.text, c.left, c.right), c.expected)
            << c.text << " | " << c.left << " | " << c.right;
    }
}

// textBefore cuts at the first marker and textAfterLast at the last one. Both give "" when the
// marker is absent. In the GBK case the trail byte of 中 is skipped, so the first match is the
// standalone byte after it.
TEST(TextCut, TextBeforeAndAfterLast) {
    const CutCase cases[] = {
        // text, marker, textBefore, textAfterLast
        {"a: b: c", ": ", "a", "c"},
        {"abc", "a", "", "bc"},
        {"abc", "c", "ab", ""},
        {"abc", "z", "", ""},
        {gbk("中") + "\xD0x\xD0y", "\xD0", gbk("中"), "y"},
    };
    for (const CutCase& c : cases) {
        EXPECT_EQ(textBefore(c.text, c.left), c.right) << c.text;
        EXPECT_EQ(textAfterLast(c.text, c.left), c.expected) << c.text;
    }
}

// Blanks around the name are trimmed, and the \xA1\xA1 byte pairs around the value are trimmed as
// well. A line without a colon yields "" for both the name and the value.
TEST(HeaderText, NameAndValueOfLine) {
    EXPECT_EQ(headerNameOf(" Referer : https://h/x"), "Referer");
    EXPECT_EQ(headerValueOf("Referer: https://h/x"), "https://h/x");
    EXPECT_EQ(headerValueOf("X:\xA1\xA1v\xA1\xA1"), "v");
    EXPECT_EQ(headerNameOf("broken line"), "");
    EXPECT_EQ(headerValueOf("broken line"), "");
}

// The first line whose name matches exactly, case included, and is followed by ": " gives the
// value. Everything after that first ": " is kept, so "a: b" survives whole.
TEST(HeaderText, HeaderLineValue) {
    std::string block = "Accept: a\r\nConnection: keep-alive\r\nConnection: close";
    EXPECT_EQ(headerLineValue(block, "Connection"), "keep-alive");
    EXPECT_EQ(headerLineValue(block, "connection"), "");
    EXPECT_EQ(headerLineValue("Connection:keep-alive", "Connection"), "");
    EXPECT_EQ(headerLineValue("X: a: b", "X"), "a: b");
    EXPECT_EQ(headerLineValue("", "X"), "");
}

// Worked examples: the first letter and each letter after a hyphen are raised to capitals, while
// other letters keep their case, so "content-TYPE" becomes "Content-TYPE". Lines without a colon
// and empty lines are dropped, and the result has no final break.
TEST(HeaderText, NormaliseHeaderNames) {
    const std::pair<std::string, std::string> cases[] = {
        {"x-requested-with: y\r\nbroken line\r\naccept: */*\r\n",
         "X-Requested-With: y\r\nAccept: */*"},
        {"content-TYPE: a-b", "Content-TYPE: a-b"},
        {"a--b: v", "A--B: v"},
        {"\r\nno colon\r\n", ""},
        {"1-x: v\r\n-y:", "1-X: v\r\n-Y:"},
    };
    for (const auto& [block, expected] : cases) EXPECT_EQ(normaliseHeaderNames(block), expected);
}

struct UrlCase {
    std::string url, host, hostWithPort;
    int port;
    std::string path;
};

// Worked examples: a url without a scheme counts as http on port 80. The host is lower-cased, but
// the path keeps its case, query and fragment. A query right after the host stays in the host and
// the path is "/". An empty port reads as 0.
TEST(UrlParts, HostPortAndPath) {
    const UrlCase cases[] = {
        {"Shop/path", "shop", "shop", 80, "/path"},
        {"https://shop:8443/x", "shop", "shop:8443", 8443, "/x"},
        {"https://shop:8443/a?b=1", "shop", "shop:8443", 8443, "/a?b=1"},
        {"http://shop?x=1", "shop?x=1", "shop?x=1", 80, "/"},
        {"HTTPS://SHOP/", "shop", "shop", 443, "/"},
        {"http://shop", "shop", "shop", 80, "/"},
        {"http://shop:8080/", "shop", "shop:8080", 8080, "/"},
        {"http://shop:/", "shop", "shop:", 0, "/"},
        {"http://Shop/A?b=C#d", "shop", "shop", 80, "/A?b=C#d"},
        {"http://127.0.0.1:5000/q?a=/b", "127.0.0.1", "127.0.0.1:5000", 5000, "/q?a=/b"},
        {"http://h/x", "h", "h", 80, "/x"},
        {"HTTPS://T:81/p/q", "t", "t:81", 81, "/p/q"},
        {"http://p/", "p", "p", 80, "/"},
    };
    for (const UrlCase& c : cases) {
        EXPECT_EQ(urlHost(c.url), c.host) << c.url;
        EXPECT_EQ(urlHost(c.url, true), c.hostWithPort) << c.url;
        EXPECT_EQ(urlPort(c.url), c.port) << c.url;
        EXPECT_EQ(urlPath(c.url), c.path) << c.url;
    }
}

// Only lines starting "Set-Cookie: " with exactly that case and blank are used. The part before
// the first ';' is taken from each, duplicates are kept, and the parts are joined by "; ".
TEST(Cookies, CollectSetCookies) {
    const std::pair<std::string, std::string> cases[] = {
        {"HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nset-cookie: b=2\r\nSet-Cookie: c=3",
         "a=1; c=3"},
        {"Set-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\n", "a=1; b=2"},
        {"Set-Cookie: a=1\r\nSet-Cookie: a=1\r\nSet-Cookie: csrftoken=T", "a=1; a=1; csrftoken=T"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0", ""},
        {"Set-Cookie:a=1", ""},
        {"", ""},
    };
    for (const auto& [headers, expected] : cases) {
        EXPECT_EQ(collectSetCookies(headers), expected) << headers;
    }
}

struct MergeCase {
    std::string older, newer, expected;
};

// Worked example: "a=1; b=2" merged with "b=3; c=deleted" puts the newer b=3 first and drops c for
// its "deleted" value. The older a=1 follows, while the older b is dropped because its name is
// already present. Within the newer text only a repeated name=value pair collapses. Blanks and
// \xA1\xA1 pairs are removed, and the result is written back into the first argument.
TEST(Cookies, MergeCookiesRewritesTheOlderText) {
    const MergeCase cases[] = {
        {"a=1; b=2", "b=3; c=deleted", "b=3; a=1"},
        {"", "", ""},
        {"x=1", "", "x=1"},
        {"a=0; c=3", "a=1; b=2", "a=1; b=2; c=3"},
        {"x=1", "a=1", "a=1; x=1"},
        {"a = 1 ; b=x y", "", "a=1; b=xy"},
        {"a=1; a=2", "", "a=1"},
        {"", "a=1; a=2; a=1", "a=1; a=2"},
        {"k=deleted", "", ""},
        {"n=\xA1\xA1v", "", "n=v"},
    };
    for (const MergeCase& c : cases) {
        std::string cookies = c.older;
        EXPECT_EQ(mergeCookies(cookies, c.newer), c.expected) << c.older << " + " << c.newer;
        EXPECT_EQ(cookies, c.expected);
    }
}

// Fields keep their order and their duplicates, are joined by CRLF without a final break, and an
// empty list renders "".
TEST(HeaderFieldList, RendersFieldsInOrderWithoutFinalBreak) {
    HeaderFieldList fields;
    EXPECT_EQ(fields.headerBlock(), "");
    fields.add("Client-Ip", "one");
    fields.add("User-Agent", "two");
    fields.add("Client-Ip", "three");
    EXPECT_EQ(fields.headerBlock(), "Client-Ip: one\r\nUser-Agent: two\r\nClient-Ip: three");
}

// Each fraction is "0." followed by 16 digits, and 50 calls must all differ.
TEST(RandomDigitFraction, EighteenBytesOfDigitsThatVary) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string fraction = randomDigitFraction();
        ASSERT_EQ(fraction.size(), 18u);
        EXPECT_EQ(fraction.substr(0, 2), "0.");
        EXPECT_EQ(fraction.find_first_not_of("0123456789", 2), std::string::npos) << fraction;
        seen.insert(fraction);
    }
    EXPECT_EQ(seen.size(), 50u);
}

}  // namespace
