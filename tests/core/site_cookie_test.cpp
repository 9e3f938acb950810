/*
 * csrfTokenFromCookies finds "csrftoken=" and takes the text up to the next ";" or the end of the
 * header; the first pair wins, and a missing or empty value gives an empty token.
 */
#include "core/site_cookie.h"

#include <gtest/gtest.h>

namespace {

struct TokenCase {
    const char* cookies;
    const char* token;
};

TEST(CsrfTokenFromCookies, ReadsUpToTheNextSemicolonOrTheEnd) {
    const TokenCase cases[] = {
        {"a=1; csrftoken=XYZ; b=2", "XYZ"},
        {"a=1; csrftoken=XYZ", "XYZ"},  // last pair: no ";" follows
        {"csrftoken=XYZ", "XYZ"},
        {"csrftoken=; b=2", ""},
        {"a=1; b=2", ""},
        {"", ""},
        {"csrftoken=first; csrftoken=second", "first"},
    };
    for (const TokenCase& c : cases) {
        EXPECT_EQ(csrfTokenFromCookies(c.cookies), c.token) << c.cookies;
    }
}

}  // namespace
