/*
 * One row loop serves both the batch run and the tracking pass, and the RunRules constants decide
 * which rows are passed over and where each record is written. Before each row, runRows checks the
 * stop request. It then queries the row into the chosen records, counts its delivery state, stores
 * its history when a writer is given, reports the row and pauses. runBatch passes no writer.
 * runTrackingPass turns bare waybill numbers into rows without a company and lends its own writer
 * from the store.
 */
#include "batch/row_run.h"

#include "batch/batch_records.h"
#include "batch/transit_records.h"
#include "core/delivery_state.h"
#include "core/query_runs.h"

namespace {

// What sets the two runs apart.
struct RunRules {
    bool skipsRowsWithCompany;
    bool recordsInBatchRows;  // else the run's own records
};

// The batch run passes over filled rows and writes into state.batchRows. The tracking pass queries
// every row and writes into records of its own.
constexpr RunRules kBatchRunRules{true, true};
constexpr RunRules kTrackingPassRules{false, false};

// `history` stores each new history of a tracking pass; null for a batch
// run.
void runRows(const RunRules& rules, QueryState& state, WatchStore::HistoryWriter* history,
             const std::vector<BatchRunRow>& rows, const RowRunSettings& settings,
             RowRunListener& listener) {
    std::vector<BatchRow> ownRecords;
    // startBatchRecords gets one flag per row, true where the company column is filled, so the
    // records of the rows passed over stay as they are.
    if (rules.recordsInBatchRows) {
        std::vector<bool> keepRecord;
        keepRecord.reserve(rows.size());
        for (const BatchRunRow& row : rows) keepRecord.push_back(!row.company.empty());
        startBatchRecords(state, keepRecord);
    } else {
        // One blank record per row, so the pass has a place for every row it queries.
        ownRecords.assign(rows.size(), BatchRow{});
    }
    std::vector<BatchRow>& records = rules.recordsInBatchRows ? state.batchRows : ownRecords;
    StateCounters counters;
    // Rows are numbered from 1, as the reports and the listener number them, so row i is element i
    // - 1.
    for (std::size_t i = 1; i <= rows.size(); ++i) {
        // Checked only before a row, so a stop set while the last row is queried still ends as run
        // through.
        if (settings.stopRequest && settings.stopRequest->load()) {
            listener.runDone({true, rows.size()});
            return;
        }
        const BatchRunRow& row = rows[i - 1];
        // A passed-over row gets no rowStarted, no report, no count and no pause.
        if (rules.skipsRowsWithCompany && !row.company.empty()) continue;
        listener.rowStarted(i);
        RowReport report;
        report.row = i;
        report.waybill = row.waybill;
        BatchRowCopies copies;
        report.ok = queryIntoBatchRow(state, state.channel(), row.waybill, records, i,
                                      settings.hosts, &copies);
        report.record = std::move(copies.record);
        report.result = std::move(copies.result);
        report.failure = copies.failure;
        // A failed row is counted both as 待揽收 and as failed. Any other row is classed by the
        // latest step text of its copied record.
        if (report.failure.failed())
            counters.addFailed();
        else
            counters.add(classifyDeliveryState(report.record.latestStepText));
        // A copy taken after this row, so each report carries the counts up to and including its
        // own row.
        report.counts = counters;
        // Only a tracking pass stores, and only when the query succeeded. If transitRecordOf gives
        // nothing, the history is still stored, with an empty list of signed parcels.
        if (report.ok && history) {
            // A parcel found signed is kept for the estimates with its history.
            std::vector<TransitRecord> signedParcel;
            if (auto record = transitRecordOf(row.waybill, report.record.companyName,
                                              journeyOf(report.result)))
                signedParcel.push_back(std::move(*record));
            const HistoryWrite write =
                history->updateStoredHistory(row.waybill, report.record.historyText, signedParcel);
            // A failed store is only reported, and the run goes on with the next row.
            if (!write.stored) report.storeFailure = write.failure;
        }
        listener.rowDone(std::move(report));
        // The pause follows every queried row, the last one included, before runDone.
        settings.sleep(settings.pause);
    }
    listener.runDone({false, rows.size()});
}

}  // namespace

void runBatch(QueryState& state, const std::vector<BatchRunRow>& rows,
              const RowRunSettings& settings, RowRunListener& listener) {
    runRows(kBatchRunRules, state, nullptr, rows, settings, listener);
}

void runTrackingPass(QueryState& state, const WatchStore& store,
                     const std::vector<std::string>& waybills, const RowRunSettings& settings,
                     RowRunListener& listener) {
    std::vector<BatchRunRow> rows;
    rows.reserve(waybills.size());
    for (const std::string& waybill : waybills) rows.push_back({waybill, {}});
    // The writer lives in this frame for the whole pass, and runRows only borrows its address.
    WatchStore::HistoryWriter history = store.historyWriter();
    runRows(kTrackingPassRules, state, &history, rows, settings, listener);
}
