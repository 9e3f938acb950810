// Cookie texts: "name=value" pairs joined by "; ", no separator at the end.
#pragma once

#include <string>
#include <string_view>

// Returns the first pair of every "Set-Cookie" line (name in this exact
// case) of a response header text, in header order; empty when none.
std::string collectSetCookies(std::string_view headerText);

// Returns the pairs of `newCookies` followed by those of `cookies` whose
// names `newCookies` does not have, blanks removed, "=deleted" pairs and
// repeated pairs dropped; the result is also stored into `cookies`.
std::string mergeCookies(std::string& cookies, std::string_view newCookies);
