#include "batch/row_run.h"

#include "batch/batch_records.h"
#include "core/delivery_state.h"
#include "core/query_runs.h"
#include "core/query_state.h"
#include "store/watch_store.h"
#include "text/charset.h"

namespace {

constexpr int kNoColumn = -1;

// What sets the two runs apart.
struct RunRules {
    bool skipsRowsWithCompany;
    bool recordsInBatchRows;  // else the run's own records
    bool storesHistory;
    int companyColumn;     // written on success
    int latestStepColumn;  // written on success
    int durationColumn;    // written on success
    int failureColumn;     // receives 无物流信息 on failure
};

constexpr RunRules kBatchRunRules{true, true, false, 2, 3, 4, 3};
constexpr RunRules kTrackingPassRules{false, false, true, kNoColumn, 4, kNoColumn, kNoColumn};

void setCell(RowReport& report, int column, const std::string& text) {
    if (column != kNoColumn) report.cells[static_cast<std::size_t>(column)] = text;
}

void fillCells(const RunRules& rules, RowReport& report) {
    if (report.ok) {
        setCell(report, rules.companyColumn, report.record.companyName);
        setCell(report, rules.latestStepColumn, report.record.latestStepText);
        setCell(report, rules.durationColumn, report.record.durationText);
    } else {
        static const std::string noInformation = gbk("无物流信息");
        setCell(report, rules.failureColumn, noInformation);
    }
}

StatusPaneValues stoppedPanes() {
    StatusPaneValues panes;
    panes[0] = gbk("已停止");
    return panes;
}

void runRows(const RunRules& rules, const std::vector<BatchRunRow>& rows,
             const RowRunSettings& settings, RowRunListener& listener) {
    std::vector<BatchRow> ownRecords;
    if (rules.recordsInBatchRows) {
        std::vector<bool> keepRecord;
        keepRecord.reserve(rows.size());
        for (const BatchRunRow& row : rows) keepRecord.push_back(!row.company.empty());
        startBatchRecords(keepRecord);
    } else {
        ownRecords.assign(rows.size(), BatchRow{});
    }
    std::vector<BatchRow>& records = rules.recordsInBatchRows ? batchRows : ownRecords;
    StateCounters counters;
    for (std::size_t i = 1; i <= rows.size(); ++i) {
        if (settings.stopRequest && settings.stopRequest->load()) {
            listener.runDone(stoppedPanes());
            return;
        }
        const BatchRunRow& row = rows[i - 1];
        if (rules.skipsRowsWithCompany && !row.company.empty()) continue;
        listener.rowStarted(i);
        RowReport report;
        report.row = i;
        report.waybill = row.waybill;
        BatchRowCopies copies;
        report.ok = queryIntoBatchRow(selectedChannel.load(), row.waybill, records, i,
                                      settings.hosts, &copies);
        report.record = std::move(copies.record);
        report.result = std::move(copies.result);
        counters.add(classifyDeliveryState(report.record.latestStepText));
        report.panes = counterPanes(i, counters);
        fillCells(rules, report);
        if (report.ok && rules.storesHistory) {
            const HistoryWrite write = updateStoredHistory(row.waybill, report.record.historyText);
            if (!write.stored) {
                report.storeFailure = write.reason;
                report.cells[static_cast<std::size_t>(rules.latestStepColumn)].reset();
            }
        }
        listener.rowDone(std::move(report));
        settings.sleep(settings.pause);
    }
    listener.runDone(finishedPanes(rows.size()));
}

}  // namespace

void runBatch(const std::vector<BatchRunRow>& rows, const RowRunSettings& settings,
              RowRunListener& listener) {
    runRows(kBatchRunRules, rows, settings, listener);
}

void runTrackingPass(const std::vector<std::string>& waybills, const RowRunSettings& settings,
                     RowRunListener& listener) {
    std::vector<BatchRunRow> rows;
    rows.reserve(waybills.size());
    for (const std::string& waybill : waybills) rows.push_back({waybill, {}});
    runRows(kTrackingPassRules, rows, settings, listener);
}
