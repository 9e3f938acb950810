/*
 * Runs a single tracking query from the command line and turns its outcome into output and an exit
 * status. runQueryCommand builds fresh query state, a store and the tracking controllers, sets the
 * channel, and hands the work to runOneQuery. runOneQuery prepares the channel, starts the query
 * and pumps events until the query stops running. The last outcome then goes out either as one
 * JSON line or as the summary with its steps, and queryFailureText supplies the error line
 * whenever no steps came.
 */
#include "cli/query_command.h"

#include "cli/console.h"
#include "cli/fault_line.h"
#include "cli/parcel_json.h"
#include "tracking/detail_summary.h"
#include "tracking/failure_text.h"
#include "tracking/gbk_qstring.h"
#include "tracking/visible_text.h"

namespace {

// The summary line, then each step: its time, two blanks, its text.
QString stepsText(const QString& number, const TrackResult& result) {
    // Each step pairs the time and the context at the same index, so result.contexts must hold at
    // least as many entries as result.times.
    QString text = querySummary(number, fromGbk(result.companyName)) + u'\n';
    for (std::size_t i = 0; i < result.times.size(); ++i)
        text +=
            fromGbk(result.times[i]) + QStringLiteral("  ") + fromGbk(result.contexts[i]) + u'\n';
    return text;
}

}  // namespace

QString queryFailureText(const SingleQueryOutcome& outcome) {
    // Checked first: a failure to ask the service wins over any status the outcome carries.
    if (outcome.failure.failed()) return failedQueryText(failureReason(outcome.failure));
    // Status 1 here means the service answered but gave no steps; any other status is read as a
    // refusal, with its message when there is one.
    if (outcome.status == 1) return QStringLiteral("无物流信息");
    QString text = QStringLiteral("查询失败");
    if (!outcome.message.empty())
        text += QStringLiteral("：") + quotedAnswer(fromGbk(outcome.message));
    return text;
}

bool runOneQuery(SingleQueryController& query, const QString& number,
                 const CommandEnvironment& environment) {
    // A false from prepareChannel is passed on as stopped, and the query never starts.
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
    const bool answered = !outcome.failure.failed();
    // Steps need both status 1 and at least one time, so a status-1 answer with an empty list
    // still counts as no steps and gets the error line.
    const bool steps = outcome.status == 1 && !outcome.result.times.empty();
    bool printed = true;
    if (invocation.json)
        printed = printOut(QString::fromUtf8(jsonLine(
            queryJson(invocation.number, outcome, controllers.batch.model().attentionMoment()))));
    else if (outcome.status == 1)
        printed = printOut(stepsText(invocation.number, outcome.result));
    // Printed in JSON mode too, so standard error says why no steps came; for example, status 1
    // with zero times puts 无物流信息 there and the exit is 1.
    if (!steps) printError(faultLine(invocation.number, queryFailureText(outcome)));
    if (!answered) return kUnaskedExit;
    // Exit 1 covers both an answer without steps and a failed write of the output.
    return printed && steps ? 0 : 1;
}
