#include "core/attention.h"

#include "core/delivery_state.h"
#include "core/duration_text.h"
#include "text/charset.h"
#include "text/gbk_text.h"

namespace {

// Separators of a step's phrases; a problem is shown as the phrase that
// holds its word.
const char* const kPhraseEnds[] = {"，", "。", "；", "！", "：", "【", "】", "（",
                                   "）", ",",  ";",  "!",  " ",  "(",  ")",  ":"};

// The table's words, refusals and phrase ends in GBK, converted once: the
// rule runs for every row a list draws or filters.
struct GbkProblem {
    std::string word;
    std::vector<std::string> refusals;
};

const std::vector<GbkProblem>& gbkProblems() {
    static const std::vector<GbkProblem> problems = [] {
        std::vector<GbkProblem> converted;
        for (const ProblemWord& problem : problemWords()) {
            GbkProblem entry{gbk(problem.word), {}};
            for (const char* refusal : problem.refusals) entry.refusals.push_back(gbk(refusal));
            converted.push_back(std::move(entry));
        }
        return converted;
    }();
    return problems;
}

const std::vector<std::string>& phraseEnds() {
    static const std::vector<std::string> ends = [] {
        std::vector<std::string> converted;
        for (const char* end : kPhraseEnds) converted.push_back(gbk(end));
        return converted;
    }();
    return ends;
}

bool signedStep(const std::string& latestStep) {
    return classifyDeliveryState(latestStep) == DeliveryState::Signed;
}

// True when the word at `at` (1-based) lies inside one of its refusals.
bool refusedAt(const std::string& text, std::size_t at, const std::string& word,
               const std::vector<std::string>& refusals) {
    for (const std::string& refusal : refusals) {
        const std::size_t inside = gbkFind(refusal, word);
        if (inside == 0 || at < inside) continue;
        const std::size_t from = at - inside + 1;
        if (gbkFind(text, refusal, from) == from) return true;
    }
    return false;
}

// Returns the 1-based position of the first occurrence of `word` outside
// its refusals; 0 when none.
std::size_t problemAt(const std::string& text, const GbkProblem& problem) {
    const std::string& word = problem.word;
    for (std::size_t at = gbkFind(text, word); at != 0; at = gbkFind(text, word, at + 1))
        if (!refusedAt(text, at, word, problem.refusals)) return at;
    return 0;
}

// Returns the phrase of `text` around [at, at + length) (1-based).
std::string phraseAround(const std::string& text, std::size_t at, std::size_t length) {
    std::size_t begin = 0;          // 0-based, first byte of the phrase
    std::size_t end = text.size();  // 0-based, one past its last byte
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t width = static_cast<unsigned char>(text[pos]) >= 0x80 ? 2 : 1;
        for (const std::string& mark : phraseEnds()) {
            if (text.compare(pos, mark.size(), mark) != 0) continue;
            width = mark.size();
            if (pos + width <= at - 1) begin = pos + width;
            if (pos >= at - 1 + length && end == text.size()) end = pos;
            break;
        }
        pos += width;
    }
    return text.substr(begin, end - begin);
}

}  // namespace

const std::vector<ProblemWord>& problemWords() {
    static const std::vector<ProblemWord> words = {
        {"拒收", {"无拒收"}},
        {"拒签", {}},
        {"不成功", {}},
        {"失败", {}},
        {"退回", {"不退回"}},
        {"退件", {}},
        {"返回寄件", {}},
        {"问题件", {"问题件已处理", "解除问题件"}},
        {"滞留", {}},
        {"异常", {"无异常", "未见异常", "解除异常", "异常已解除", "异常已处理"}},
        {"破损", {"无破损", "未破损"}},
        {"丢失", {}},
        {"遗失", {}},
        {"无法派送", {}},
        {"无法投递", {}},
        {"无法联系", {}},
        {"联系不上", {}},
        {"地址不详", {}},
        {"地址有误", {}},
        {"超区", {}},
        {"延误", {}},
    };
    return words;
}

std::string problemIn(const std::string& latestStep) {
    for (const GbkProblem& problem : gbkProblems())
        if (const std::size_t at = problemAt(latestStep, problem); at != 0)
            return phraseAround(latestStep, at, problem.word.size());
    return {};
}

std::optional<std::int64_t> latestStepTime(const std::string& latestStep) {
    const std::string text = gbkTrim(latestStep);
    const std::size_t dateEnd = text.find(' ');
    if (dateEnd == std::string::npos) return readDateText(text);
    std::size_t timeAt = dateEnd;
    while (timeAt < text.size() && text[timeAt] == ' ') ++timeAt;
    const std::size_t timeEnd = text.find(' ', timeAt);
    if (const auto withTime = readDateText(text.substr(0, timeEnd))) return withTime;
    return readDateText(text.substr(0, dateEnd));
}

namespace {

// The time since the latest step of a parcel not signed; none without a
// readable time or for a time in the future.
std::optional<std::int64_t> stallOfUnsigned(const std::string& latestStep, std::int64_t now) {
    const std::optional<std::int64_t> at = latestStepTime(latestStep);
    if (!at || *at > now) return std::nullopt;
    return now - *at;
}

}  // namespace

std::optional<std::int64_t> stalledSeconds(const std::string& latestStep, std::int64_t now) {
    if (signedStep(latestStep)) return std::nullopt;
    return stallOfUnsigned(latestStep, now);
}

std::string stallText(const std::string& latestStep, std::int64_t now) {
    const std::optional<std::int64_t> stalled = stalledSeconds(latestStep, now);
    return stalled ? spanText(*stalled) : std::string();
}

StepStanding standingAt(const std::string& latestStep, std::int64_t now,
                        std::optional<std::int64_t> threshold) {
    if (signedStep(latestStep)) return {};
    const std::optional<std::int64_t> stalled = stallOfUnsigned(latestStep, now);
    if (std::string problem = problemIn(latestStep); !problem.empty())
        return {{AttentionKind::Problem, std::move(problem), 0, {}, 0}, stalled};
    if (threshold && stalled && *stalled > *threshold)
        return {{AttentionKind::Stalled, {}, *stalled, {}, 0}, stalled};
    return {{}, stalled};
}

Attention needsAttention(const std::string& latestStep, std::int64_t now,
                         std::optional<std::int64_t> threshold) {
    return standingAt(latestStep, now, threshold).attention;
}
