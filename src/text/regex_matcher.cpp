#include "text/regex_matcher.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "text/charset.h"

namespace {

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct ContextDeleter {
    void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeDeleter>;
using MatchDataPtr = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

// Returns the compiled pattern; null when the engine rejects it.
CodePtr compilePattern(const std::string& pattern, bool caseSensitive, bool multiLine) {
    std::unique_ptr<pcre2_compile_context, ContextDeleter> context(
        pcre2_compile_context_create(nullptr));
    if (!context) return nullptr;
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
    // \uhhhh escapes and unset back-references matching empty, as in ECMAScript.
    std::uint32_t options = PCRE2_UTF | PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF;
    if (!caseSensitive) options |= PCRE2_CASELESS;
    if (multiLine) options |= PCRE2_MULTILINE;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    CodePtr code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                               options, &error, &errorOffset, context.get()));
    if (code) pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
    return code;
}

// Compiling with the JIT costs far more than matching a short subject, and
// callers run a few fixed patterns over many subjects (every step of every
// parcel), so each thread keeps the patterns it used last.
constexpr std::size_t kKeptPatterns = 16;

struct KeptPattern {
    std::string pattern;
    bool caseSensitive;
    bool multiLine;
    CodePtr code;
};

// Returns the compiled GBK pattern, valid until the thread's next call;
// null when the engine rejects it.
const pcre2_code* keptPattern(std::string_view pattern, bool caseSensitive, bool multiLine) {
    // A cache per thread: compiling a pattern costs more than matching it,
    // and a compiled pattern's match data must not be shared.
    thread_local std::vector<KeptPattern> kept;  // the most recently used first
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const KeptPattern& k) {
        return k.pattern == pattern && k.caseSensitive == caseSensitive && k.multiLine == multiLine;
    });
    if (found != kept.end()) {
        std::rotate(kept.begin(), found, found + 1);
        return kept.front().code.get();
    }
    CodePtr code = compilePattern(gbkToUtf8(pattern), caseSensitive, multiLine);
    if (!code) return nullptr;
    if (kept.size() == kKeptPatterns) kept.pop_back();
    kept.insert(kept.begin(), {std::string(pattern), caseSensitive, multiLine, std::move(code)});
    return kept.front().code.get();
}

// Runs one match at `offset`; falls back to the interpreter when the JIT
// stack is too small for this subject.
int matchAt(const pcre2_code* code, const std::string& subject, std::size_t offset,
            pcre2_match_data* data) {
    // The subject is iconv's UTF-8 output, so it is well-formed.
    auto run = [&](std::uint32_t options) {
        return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                           offset, options | PCRE2_NO_UTF_CHECK, data, nullptr);
    };
    int rc = run(0);
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT) rc = run(PCRE2_NO_JIT);
    return rc;
}

// Returns the offset just past the UTF-8 character at `offset`.
std::size_t nextCharacter(const std::string& text, std::size_t offset) {
    ++offset;
    while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
        ++offset;
    return offset;
}

}  // namespace

int RegexMatcher::execute(std::string_view pattern, std::string_view subject, bool caseSensitive,
                          bool multiLine, bool global) {
    spans_.clear();
    spansPerMatch_ = 0;
    subjectUtf8_ = gbkToUtf8(subject);
    const pcre2_code* code = keptPattern(pattern, caseSensitive, multiLine);
    if (!code) return 0;
    MatchDataPtr data(pcre2_match_data_create_from_pattern(code, nullptr));
    if (!data) return 0;
    std::uint32_t groups = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
    spansPerMatch_ = groups + 1;

    // After an empty match the search goes on one character later, as in
    // ECMAScript, so a global run always ends.
    std::size_t offset = 0;
    while (offset <= subjectUtf8_.size()) {
        if (matchAt(code, subjectUtf8_, offset, data.get()) < 0) break;
        const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data.get());
        for (std::size_t k = 0; k < spansPerMatch_; ++k) {
            spans_.push_back(vector[2 * k]);
            spans_.push_back(vector[2 * k + 1]);
        }
        if (!global) break;
        offset = vector[0] == vector[1] ? nextCharacter(subjectUtf8_, vector[1]) : vector[1];
    }
    return 1;
}

int RegexMatcher::matchCount() const {
    return spansPerMatch_ == 0 ? 0 : static_cast<int>(spans_.size() / (2 * spansPerMatch_));
}

std::string RegexMatcher::matchText(int i) const { return spanText(i, 0); }

std::string RegexMatcher::submatchText(int i, int j) const {
    if (j < 1) return {};
    return spanText(i, j);
}

std::string RegexMatcher::spanText(int i, int k) const {
    if (i < 1 || i > matchCount() || static_cast<std::size_t>(k) >= spansPerMatch_) return {};
    std::size_t at =
        2 * ((static_cast<std::size_t>(i) - 1) * spansPerMatch_ + static_cast<std::size_t>(k));
    if (spans_[at] == PCRE2_UNSET) return {};
    return utf8ToGbk(
        std::string_view(subjectUtf8_).substr(spans_[at], spans_[at + 1] - spans_[at]));
}
