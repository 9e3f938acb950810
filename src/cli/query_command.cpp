#include "cli/query_command.h"

#include "cli/console.h"
#include "cli/parcel_json.h"
#include "tracking/detail_summary.h"
#include "tracking/gbk_qstring.h"
#include "tracking/visible_text.h"

namespace {

// The summary line, then each step: its time, two blanks, its text.
QString stepsText(const QString& number, const TrackResult& result) {
    QString text = querySummary(number, fromGbk(result.companyName)) + u'\n';
    for (std::size_t i = 0; i < result.times.size(); ++i)
        text +=
            fromGbk(result.times[i]) + QStringLiteral("  ") + fromGbk(result.contexts[i]) + u'\n';
    return text;
}

}  // namespace

QString queryFailureText(const std::string& message) {
    QString text = QStringLiteral("查询失败");
    if (!message.empty()) text += QStringLiteral("：") + quotedAnswer(fromGbk(message));
    return text + u'\n';
}

bool runOneQuery(SingleQueryController& query, const QString& number,
                 const CommandEnvironment& environment) {
    if (!prepareChannel(query, environment)) return false;
    query.run(number);
    return awaitEvents(environment, [&query] { return !query.running(); });
}

int runQueryCommand(const Invocation& invocation, const CommandEnvironment& environment) {
    QueryState state;
    WatchStore store;
    TrackingControllers controllers(state, store, trackingOptions(environment));
    SingleQueryController& query = controllers.query;
    query.setChannel(invocation.channel);
    // Stopped: the controllers' end aborts the transfer in flight.
    if (!runOneQuery(query, invocation.number, environment)) return kStoppedExit;

    const SingleQueryOutcome& outcome = query.lastOutcome();
    if (outcome.status != 1) {
        printError(queryFailureText(outcome.message));
        return 1;
    }
    const bool printed =
        invocation.json
            ? printOut(QString::fromUtf8(jsonLine(queryJson(invocation.number, outcome))))
            : printOut(stepsText(invocation.number, outcome.result));
    return printed && !outcome.result.times.empty() ? 0 : 1;
}
