// RegexMatcher: one regular expression run over one GBK subject, with the
// matches and their capturing groups numbered from 1.
//
// The engine is PCRE2 in UTF mode, set up to read like the ECMAScript-style
// language the patterns are written in: "." never crosses a line feed, "\w"
// and "\d" are ASCII only, "\uhhhh" names a code unit. Subject and pattern are
// converted from GBK to UTF-8 for the engine and match texts back to GBK.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class RegexMatcher {
  public:
    // Returns 1 when the pattern compiled and the subject was searched, also
    // when nothing matched; 0 when the pattern is rejected, which leaves no
    // matches. Every call replaces the matches of the call before. Case is
    // ignored unless `caseSensitive`; `multiLine` lets ^ and $ match at line
    // feeds; `global` collects every non-overlapping match, else the first.
    int execute(std::string_view pattern, std::string_view subject, bool caseSensitive = false,
                bool multiLine = true, bool global = true);

    // Returns the number of matches of the last execute; 0 before the first.
    int matchCount() const;

    // Returns the whole text of match i (from 1); empty when there is none.
    std::string matchText(int i) const;

    // Returns the text of group j (from 1) of match i (from 1); empty when
    // either is missing or the group did not take part in the match.
    std::string submatchText(int i, int j) const;

  private:
    // Returns the GBK text of span k of match i (span 0 is the whole match).
    std::string spanText(int i, int k) const;

    std::string subjectUtf8_;
    std::size_t spansPerMatch_ = 0;
    // Byte offsets into subjectUtf8_: begin and end of every span of every
    // match, spansPerMatch_ spans each; a group that did not take part
    // holds the engine's unset marker.
    std::vector<std::size_t> spans_;
};
