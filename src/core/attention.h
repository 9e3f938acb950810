// Which parcels need the user's attention: those not signed whose latest
// step names a problem, or has stood still longer than the user allows.
// Wider than the 异常件 counter's rule, which stays as the counters have it.
// Texts are GBK; times are seconds of the local calendar, as
// dateTextToSeconds reads them, and the caller says what time it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Late: on its way longer than its company's parcels usually are (the
// arrival estimate, batch/arrival_estimate.h, says so).
enum class AttentionKind { None, Problem, Stalled, Late };

struct Attention {
    AttentionKind kind = AttentionKind::None;
    // Problem: the part of the step that names it (no time, no 【place】).
    std::string problem;
    // Stalled: seconds since the latest step.
    std::int64_t stalledFor = 0;
    // Late: the company (GBK) and the time within which 90% of its parcels
    // were signed, in seconds.
    std::string company;
    std::int64_t usualTransit = 0;
};

// A word that names a problem and the harmless phrases that hold it
// (无异常, 已解除异常): inside one of those it names none. UTF-8.
struct ProblemWord {
    const char* word;
    std::vector<const char*> refusals;
};

// The problem words, in the order they are looked for.
const std::vector<ProblemWord>& problemWords();

// Returns the part of a latest step text (time, blank, context) that names a
// problem; empty when it names none.
std::string problemIn(const std::string& latestStep);

// Returns the time of a latest step text ("yyyy-M-d H:m:s", blank, context),
// read as dateTextToSeconds does; nullopt when it begins with no readable
// date.
std::optional<std::int64_t> latestStepTime(const std::string& latestStep);

// Returns the 停滞 text of a parcel at `now`: the time since its latest
// step in the form of 运输耗时; empty when it is signed, the step has no
// readable time or lies in the future.
std::string stallText(const std::string& latestStep, std::int64_t now);
// Returns the seconds the 停滞 text stands for; nullopt when it is empty.
std::optional<std::int64_t> stalledSeconds(const std::string& latestStep, std::int64_t now);

// Tells whether a parcel whose latest step is `latestStep` needs attention
// at `now`: never when signed; a problem named by the step first; else
// stalled when its step is older than `threshold` seconds (none: never).
Attention needsAttention(const std::string& latestStep, std::int64_t now,
                         std::optional<std::int64_t> threshold);

// Both at once, the step read once: whether the parcel needs attention and
// how long it has stood still (as stalledSeconds).
struct StepStanding {
    Attention attention;
    std::optional<std::int64_t> stalled;
};
StepStanding standingAt(const std::string& latestStep, std::int64_t now,
                        std::optional<std::int64_t> threshold);
