/*
 * Carries out the watch-list subcommands: list, add, remove, pass and name. runWatchCommand builds
 * a store whose two lock waits both take the worker's wait, builds the tracking controllers over
 * it, opens the chosen list with openList and dispatches to one handler per subcommand. The
 * handlers work through WatchController and SingleQueryController. They tell refusals as fault
 * lines on standard error, using the window's messages, and print results on standard output. Each
 * maps its outcome to an exit status: 0, 1, kUnaskedExit or kStoppedExit.
 */
#include "cli/watch_commands.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <optional>

#include "cli/console.h"
#include "cli/fault_line.h"
#include "cli/parcel_json.h"
#include "cli/query_command.h"
#include "cli/run_progress.h"
#include "cli/stop_signals.h"
#include "cli/watch_template.h"
#include "tracking/failure_text.h"
#include "tracking/gbk_qstring.h"
#include "tracking/list_columns.h"
#include "tracking/list_export.h"
#include "tracking/parcel_notices.h"
#include "tracking/parcel_state.h"
#include "tracking/watch_messages.h"

namespace {

// Tells the window's message about `subject` (a number, the list's file).
void tell(const QString& subject, const UserMessage& message) {
    printError(faultLine(subject, fromGbk(message.text)));
}

// Opens the list the command names, or the window's; false, with the
// reason told, when it cannot be used at all. A list that can only be read
// is told too, and its changes are refused as the window refuses them.
bool openList(const Invocation& invocation, const CommandEnvironment& environment,
              WatchController& watch) {
    // A list that is not there yet is made from the template the command
    // carries, as the window's first start makes its own.
    if (!invocation.database.isEmpty()) {
        // Only a file the command names is prepared here; the default list gets the template
        // through locateWatchList instead.
        if (const std::optional<UserMessage> refusal =
                prepareListFile(invocation.database, watchTemplate())) {
            tell(invocation.database, *refusal);
            return false;
        }
    }
    // The opening carries a readable flag and an optional message. A message can come with a
    // readable list, one that can only be read, so it is told without returning.
    const WatchListOpening opening =
        invocation.database.isEmpty()
            ? watch.openList(locateWatchList(environment.programPlaces, watchTemplate()))
            : watch.openListFile(invocation.database);
    if (opening.message) {
        // Names the missing file when the opening reports one, else the file the command gave,
        // which is empty for the default list.
        const QString file =
            !opening.missingFile.isEmpty() ? opening.missingFile : invocation.database;
        printError(faultLine(file, fromGbk(opening.message->text)));
    }
    return opening.readable;
}

bool reloadList(WatchController& watch) {
    // Rereads the list so that list and pass see the store's current rows; a failure is told with
    // an empty subject.
    if (const std::optional<UserMessage> failure = watch.reload()) {
        tell({}, *failure);
        return false;
    }
    return true;
}

int listCommand(const Invocation& invocation, WatchController& watch) {
    if (!reloadList(watch)) return 1;
    const WatchListModel& list = watch.model();
    if (invocation.json) {
        QJsonArray rows;
        for (int r = 0; r < list.rowCount(); ++r)
            rows.append(watchRowJson(list, r, watch.storedHistory(fromGbk(list.rowAt(r).waybill))));
        return printOut(QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)) +
                        u'\n')
                   ? 0
                   : 1;
    }
    // The list's column titles, joined by tabs above the table text.
    const QStringList titles = [&list] {
        QStringList names;
        for (const std::string& title : listTitles(list)) names << QString::fromStdString(title);
        return names;
    }();
    return printOut(titles.join(u'\t') + u'\n' + listTableText(list)) ? 0 : 1;
}

int addCommand(const Invocation& invocation, const CommandEnvironment& environment,
               TrackingControllers& controllers, WatchStore& store) {
    const QString& number = invocation.number;
    // Checked before the query, so a list that refuses writes costs no request to the service.
    if (const std::string refusal = writeFailureText(store.writeRefusal()); !refusal.empty()) {
        printError(faultLine(invocation.database, fromGbk(refusal)));
        return 1;
    }
    SingleQueryController& query = controllers.query;
    query.lookUpWatched(number);
    // lookUpWatched has to run before watched(), so that a number already on the list is refused
    // as a duplicate without a query.
    if (query.watched()) {
        tell(number, *addWatchMessage({WatchChange::Duplicate, {}}));
        return 1;
    }
    query.setChannel(invocation.channel);
    // A stop before the query ends leaves the list untouched, because the toggle below is never
    // reached.
    if (!runOneQuery(query, number, environment)) return kStoppedExit;
    // The toggle keeps the number whatever the query gave; the user hears
    // of a failure as in the window.
    const SingleQueryOutcome& outcome = query.lastOutcome();
    // Any status but 1 gets the failure line, yet the add goes on.
    if (outcome.status != 1) printError(faultLine(number, queryFailureText(outcome)));
    const WatchToggle toggle = query.toggleWatch(number);
    const std::optional<UserMessage> added = addWatchMessage(toggle.change);
    // Any change other than Done is a failure, told only when a message exists for it.
    if (toggle.change.kind != WatchChange::Done) {
        if (added) tell(number, *added);
        return 1;
    }
    if (added) printOut(fromGbk(added->text) + u'\n');
    // The name is set only once the number is on the list; a refused name makes the exit 1
    // although the number stays added.
    if (invocation.named) {
        std::string reason;
        const NameSaving saving = controllers.watch.setName(number, invocation.name, reason);
        if (const std::optional<UserMessage> named = nameMessage(saving, reason)) {
            tell(number, *named);
            return 1;
        }
    }
    // A number added after a query that could not be asked still gives kUnaskedExit.
    return outcome.failure.failed() ? kUnaskedExit : 0;
}

int removeCommand(const Invocation& invocation, WatchController& watch) {
    // Checked first, so a number not on the list gets the not-watched message rather than whatever
    // unwatch would report.
    if (!watch.isWatched(invocation.number)) {
        tell(invocation.number, notWatchedMessage());
        return 1;
    }
    const WatchChangeOutcome outcome = watch.unwatch(invocation.number);
    const std::optional<UserMessage> message = removeWatchMessage(outcome);
    if (outcome.kind != WatchChange::Done) {
        if (message) tell(invocation.number, *message);
        return 1;
    }
    // Success prints the window's message on standard output, not on standard error.
    if (message) printOut(fromGbk(message->text) + u'\n');
    return 0;
}

int nameCommand(const Invocation& invocation, WatchController& watch) {
    if (!watch.isWatched(invocation.number)) {
        tell(invocation.number, notWatchedMessage());
        return 1;
    }
    std::string reason;
    const NameSaving saving = watch.setName(invocation.number, invocation.name, reason);
    // A message from nameMessage means the name was not saved; no message means success, and
    // nothing is printed.
    if (const std::optional<UserMessage> message = nameMessage(saving, reason)) {
        tell(invocation.number, *message);
        return 1;
    }
    return 0;
}

// A moved parcel with its latest step, one that needs attention with what
// its notice says; in JSON also the parcels that could not be asked, with
// the steps they keep.
QString toldText(const PassSummary& summary, WatchController& watch, bool json) {
    // Only the parcels that toldParcels picks from the summary are printed; in text form the
    // failed ones do not appear here.
    const std::vector<ToldParcel> told = ParcelNotices::toldParcels(summary);
    if (json) {
        const WatchListModel& list = watch.model();
        const AttentionMoment& moment = list.attentionMoment();
        QJsonArray parcels;
        for (const ToldParcel& parcel : told)
            parcels.append(
                toldParcelJson(parcel, watch.storedHistory(parcel.parcel.waybill), moment));
        for (const FailedParcel& failed : summary.failed) {
            // A failed parcel whose waybill is no longer on the list (row -1) is left out of the
            // JSON.
            const int row = list.rowOf(toGbk(failed.waybill));
            if (row >= 0)
                parcels.append(failedParcelJson(list, row, watch.storedHistory(failed.waybill),
                                                failed.reason));
        }
        return QString::fromUtf8(QJsonDocument(parcels).toJson(QJsonDocument::Compact)) + u'\n';
    }
    QString text;
    for (const ToldParcel& parcel : told)
        text += ParcelNotices::titleOf(parcel.parcel) + QStringLiteral("  ") +
                (parcel.attention.isEmpty() ? parcel.parcel.latestStep : parcel.attention) + u'\n';
    return text;
}

int passCommand(const Invocation& invocation, const CommandEnvironment& environment,
                TrackingControllers& controllers) {
    WatchController& watch = controllers.watch;
    if (!reloadList(watch)) return 1;
    controllers.query.setChannel(invocation.channel);
    if (!prepareChannel(controllers.query, environment)) return kStoppedExit;

    // The total is the row count after the reload, so the progress line counts every listed row.
    RunProgress progress(watch.model().rowCount(), environment.progressShown);
    bool stopping = false;
    PassSummary summary;
    std::optional<UserMessage> unstored;
    QObject::connect(&watch, &WatchController::rowDone, [&](int, const RowReport& report) {
        // After a stop, rows whose report is not ok are left out of the counts.
        if (stopping && !report.ok) return;
        if (report.failure.failed())
            progress.rowFailed();
        else
            progress.rowDone(deliveryStateOf(report.record));
    });
    QObject::connect(&controllers.status, &WorkStatusBoard::changed, [&](const WorkStatus& status) {
        // Only the wait for the pass lock becomes a note, which the line shows until the first row
        // is done.
        if (status.work == WorkState::AwaitingPassLock) progress.note(status.note);
    });
    QObject::connect(&watch, &WatchController::passFinished,
                     [&summary](const PassSummary& finished) { summary = finished; });
    QObject::connect(&watch, &WatchController::historiesUnstored,
                     [&unstored](int rows, const QStringList& reasons) {
                         // Only the last report of unstored histories is kept.
                         unstored = unstoredMessage(rows, reasons);
                     });
    if (environment.stopSignals)
        QObject::connect(environment.stopSignals, &StopSignals::stopAsked, &watch, [&] {
            stopping = true;
            watch.stopPassNow();
        });
    watch.startPass();
    while (watch.passRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    // A refused pass prints nothing on standard output, and the summary that finish returns is
    // dropped.
    if (summary.refused) {
        progress.finish(stopping);
        tell(invocation.database, *summary.refused);
        return 1;
    }
    // Printed even after a stop, with whatever the pass got to.
    const bool printed = printOut(toldText(summary, watch, invocation.json));
    // Their rows and stored steps stay as they were.
    for (const FailedParcel& failed : summary.failed)
        printError(faultLine(failed.waybill, failedQueryText(failed.reason)));
    // The count of moved parcels is added to the summary; for example, 3 moved parcels end it with
    // "；3 件有新动态".
    printNote(environment, progress.finish(stopping) +
                               QStringLiteral("；%1 件有新动态").arg(summary.moved.size()));
    if (unstored) tell(invocation.database, *unstored);
    // A stop comes first, then a failed write or unstored histories, then failed parcels.
    if (stopping) return kStoppedExit;
    if (!printed || unstored) return 1;
    return summary.failed.empty() ? 0 : kUnaskedExit;
}

}  // namespace

int runWatchCommand(const Invocation& invocation, const CommandEnvironment& environment) {
    QueryState state;
    // No window waits on this thread: its statements wait for a lock held
    // elsewhere (the window's writes) as long as a run's writer does.
    const std::chrono::milliseconds wait = WatchStoreWaits{}.worker;
    // Both waits get the worker's value, the one a run's writer uses.
    WatchStore store(WatchStoreWaits{wait, wait});
    TrackingControllers controllers(state, store, trackingOptions(environment));
    // Every subcommand needs an open list; one that cannot be used at all ends with 1.
    if (!openList(invocation, environment, controllers.watch)) return 1;
    switch (invocation.command) {
        case Command::WatchList:
            return listCommand(invocation, controllers.watch);
        case Command::WatchAdd:
            return addCommand(invocation, environment, controllers, store);
        case Command::WatchRemove:
            return removeCommand(invocation, controllers.watch);
        case Command::WatchPass:
            return passCommand(invocation, environment, controllers);
        case Command::WatchName:
            return nameCommand(invocation, controllers.watch);
        case Command::Query:
        case Command::Batch:
            break;
    }
    // Query and Batch are not handled here and give 1.
    return 1;
}
