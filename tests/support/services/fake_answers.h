// Answer bodies of the fake tracking services, built from UTF-8 texts in the
// services' own formats.
#pragma once

#include <string>
#include <vector>

struct FakeStep {
    std::string time;     // as the service gives it (channel 3: epoch seconds)
    std::string context;  // UTF-8
};

// Returns `text` as a JSON string literal (quotes included): quotation mark,
// backslash and control characters escaped; with `asciiOnly` every non-ASCII
// character becomes \uXXXX (surrogate pairs beyond U+FFFF) and "/" becomes
// "\/", as the search engine's API writes them.
std::string jsonString(const std::string& utf8, bool asciiOnly = false);

// Returns every byte outside ASCII letters, digits and "{}[]:,\" -_." as %XX.
std::string percentEscape(const std::string& bytes);

// Tracking site: company detection answer; an empty code gives an answer
// without any comCode.
std::string detectionAnswer(const std::string& number, const std::string& companyCode);

// Tracking site: query answer with `message` and the steps in "data".
std::string trackingQueryAnswer(const std::string& message, const std::string& number,
                                const std::vector<FakeStep>& steps);

// Tracking API: the JSON answer before percent escaping. `codeToken` is the
// code exactly as written ("1000", "\"1000\"", "1000.0"); "data" is an
// object keyed by time; an empty `companyName` leaves "Express Company" out.
std::string trackingApiAnswer(const std::string& codeToken, const std::string& companyName,
                              const std::vector<FakeStep>& steps);

// Search engine: result page carrying `tokenV2` in a link.
std::string searchPage(const std::string& tokenV2);

// Express API: JSONP answer of `callback`; an empty `fullName` leaves the
// company out. Texts are written with \u escapes.
std::string expressApiAnswer(const std::string& callback, const std::string& fullName,
                             const std::vector<FakeStep>& steps);
