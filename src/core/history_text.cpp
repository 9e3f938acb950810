/*
 * Turns a TrackResult into the compact history text and reads such text back: the newest step's
 * line, the list of steps, and the transit span between the first and last members of "r". Each
 * reader parses the text afresh with JsonDocument and reaches steps by the paths "r[n].time" and
 * "r[n].context".
 */
#include "core/history_text.h"

#include "core/duration_text.h"
#include "text/json_document.h"

std::string buildHistoryText(const TrackResult& result) {
    JsonDocument history;
    history.reset();
    JsonDocument step;
    step.reset();
    // The loop indexes contexts by the size of times, relying on both vectors having the same
    // length.
    for (std::size_t i = 0; i < result.times.size(); ++i) {
        step.setText("time", result.times[i]);
        step.setText("context", result.contexts[i]);
        history.setObjectAt("r", static_cast<int>(i), step);
    }
    return history.toText("");
}

std::string latestStepText(const std::string& history) {
    JsonDocument document;
    document.parse(history);
    return document.getText("r[0].time") + " " + document.getText("r[0].context");
}

TrackResult readHistorySteps(const std::string& history) {
    TrackResult steps;
    JsonDocument document;
    document.parse(history);
    const int count = document.memberCount("r");
    for (int i = 0; i < count; ++i) {
        const std::string step = "r[" + std::to_string(i) + "]";
        steps.times.push_back(document.getText(step + ".time"));
        steps.contexts.push_back(document.getText(step + ".context"));
    }
    return steps;
}

std::string historyTransitText(const std::string& history) {
    JsonDocument document;
    document.parse(history);
    const int count = document.memberCount("r");
    if (count < 2) return {};
    const auto newest = readDateText(document.getText("r[0].time"));
    // Steps are stored newest first, so member count-1 is the oldest: with three steps, r[0] is
    // the newest and r[2] the oldest.
    const auto oldest = readDateText(document.getText("r[" + std::to_string(count - 1) + "].time"));
    if (!newest || !oldest) return {};
    // A negative span, from times out of order, comes back empty through spanText.
    return spanText(*newest - *oldest);
}
