// The signed parcels the arrival estimates learn from, one per waybill:
// those kept in table 时效 of follow.db, those the watch list shows, and
// those a batch run or a tracking pass finds signed. A pass keeps its own in
// 时效 with each history it stores; a batch run's are kept here, a few
// hundred to a transaction and the rest when the run ends.
//
// The estimator is made anew from them when a list is read, a run or pass
// ends, or follow.db opens, not for every row, so a run of thousands of
// rows sorts its bases once. Everything stays on this machine.
//
// Threads: the thread that made it, as the controllers.
#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "batch/arrival_estimate.h"
#include "batch/row_run.h"
#include "store/watch_store.h"
#include "tracking/watch_list_row.h"

class TransitHistory : public QObject {
    Q_OBJECT
  public:
    // A batch run's signed parcels are kept this many to a transaction.
    static constexpr std::size_t kKeptTogether = 500;

    explicit TransitHistory(WatchStore& store, QObject* parent = nullptr);

    // Learns what follow.db keeps in 时效 and makes the estimator anew.
    void load();
    // Learns the signed parcels among the watch list's rows.
    void learnRows(const std::vector<WatchListRow>& rows);
    // Learns a run's row when it was found signed; `keep`: a batch run's,
    // which is kept in 时效 here (a pass kept its own).
    void learnReport(const RowReport& report, bool keep);
    // Keeps the batch rows learned and not yet kept, in one transaction.
    void keepLearned();
    // Makes the estimator anew when something was learned since.
    void refresh();

    std::shared_ptr<const ArrivalEstimator> estimator() const { return estimator_; }

  signals:
    // estimator() is a new one.
    void estimatorChanged();

  private:
    void learn(const TransitRecord& record);

    WatchStore& store_;
    std::unordered_map<std::string, TransitSample> samples_;  // by waybill (GBK)
    std::vector<TransitRecord> unkept_;
    bool learned_ = false;
    std::shared_ptr<const ArrivalEstimator> estimator_ = std::make_shared<ArrivalEstimator>();
};
