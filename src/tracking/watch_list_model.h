// The rows of the watch list as follow.db gave them, with what tracking
// passes changed since. Columns as WatchColumn. Rows are found by their
// waybill, which is unique in table 关注; "moved", whether a row needs
// attention, its state and its sort keys are data (ListRole) that the view
// draws and sorts by. 停滞 and 预计送达 are judged at the moment the list was
// last given, 预计送达 from the estimator it was given.
#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <string>
#include <vector>

#include "batch/arrival_estimate.h"
#include "batch/parcel_statistics.h"
#include "batch/row_run.h"
#include "tracking/attention_text.h"
#include "tracking/list_columns.h"
#include "tracking/watch_list_row.h"

class WatchListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Shows the rows read from follow.db; nothing is marked moved.
    void setRows(std::vector<WatchListRow> rows);

    // Places a tracking pass's report in the row holding its number: the new
    // latest step and the pickup information read from the new steps, when
    // the query succeeded and its history was stored. Returns the row
    // (from 0) when its latest step changed (it is marked moved), else -1;
    // a number no longer listed changes nothing.
    int showReport(const RowReport& report);

    // Judges 停滞 and attention at this moment from now on.
    void setAttentionMoment(AttentionMoment moment);
    // Returns whether row `row` (from 0) needs attention now, and why.
    Attention attentionOf(int row) const;
    // Estimates arrivals from `estimator` from now on.
    void setEstimator(std::shared_ptr<const ArrivalEstimator> estimator);
    const std::shared_ptr<const ArrivalEstimator>& estimator() const { return estimator_; }
    // Returns the arrival estimate of row `row` (from 0); None outside the
    // list.
    ArrivalEstimate arrivalOf(int row) const;

    // Returns the row (from 0) holding `waybill` (GBK); -1 when none does.
    int rowOf(const std::string& waybill) const;
    // Returns row `row` (from 0); only for rows inside the list.
    const WatchListRow& rowAt(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    // Returns the numbers of every row, in list order.
    std::vector<std::string> waybills() const;
    // Returns row `row` (from 0) as 统计 reads it; only for rows inside
    // the list.
    ParcelRow parcelRow(int row) const;
    // The moment 停滞 and attention are judged at.
    const AttentionMoment& attentionMoment() const { return moment_; }

  private:
    QVariant sortKey(int row, WatchColumn column) const;
    void estimateRows();
    void estimateRow(std::size_t at);
    void allChanged();

    std::vector<WatchListRow> rows_;
    std::vector<bool> moved_;
    std::vector<ArrivalEstimate> arrivals_;
    AttentionMoment moment_;
    std::shared_ptr<const ArrivalEstimator> estimator_ = std::make_shared<ArrivalEstimator>();
};
