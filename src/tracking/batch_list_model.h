// The rows of the batch list, held as GBK texts, so that the list stays
// quick at a hundred thousand rows. Columns as BatchColumn: 序号 (the row's
// position from 1), 单号, 所属公司, 运单状态, 运输耗时, 停滞 (at the moment
// the list was last given), 预计送达 (from the estimator it was given, at
// that moment). Imports append, a run's reports fill the outcome columns,
// 清 空 empties it. Whether a row needs attention, its state and its sort
// keys are data (ListRole).
#pragma once

#include <QAbstractTableModel>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "batch/arrival_estimate.h"
#include "batch/parcel_statistics.h"
#include "batch/row_run.h"
#include "tracking/attention_text.h"
#include "tracking/list_columns.h"

class BatchListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Appends one row per number, its other columns empty.
    void appendRows(std::vector<std::string> waybills);
    // Places a batch run's report in its row (report.row, from 1): company,
    // latest step and duration when the query succeeded, 无物流信息 as its
    // state when it failed. A row outside the list is left alone.
    void showReport(const RowReport& report);
    void clearRows();
    // Judges 停滞 and attention at this moment from now on.
    void setAttentionMoment(AttentionMoment moment);
    // Estimates arrivals from `estimator` from now on.
    void setEstimator(std::shared_ptr<const ArrivalEstimator> estimator);
    const std::shared_ptr<const ArrivalEstimator>& estimator() const { return estimator_; }
    // Returns the arrival estimate of row `row` (from 0); None outside the
    // list.
    ArrivalEstimate arrivalOf(int row) const;

    // Returns the GBK text of a cell; empty outside the list.
    std::string cellText(int row, BatchColumn column) const;
    // Returns number and company of every row, as a run starts from them.
    std::vector<BatchRunRow> runRows() const;
    // Returns row `row` (from 0) as 统计 reads it.
    ParcelRow parcelRow(int row) const;
    // The moment 停滞 and attention are judged at.
    const AttentionMoment& attentionMoment() const { return moment_; }

  private:
    static constexpr std::size_t kOutcomes = 3;  // 所属公司, 运单状态, 运输耗时

    Attention attentionOf(int row) const;
    QVariant sortKey(int row, BatchColumn column) const;
    void estimateRows();
    void estimateRow(std::size_t at);

    // 单号 of each row, and the outcome columns up to the last row a run
    // wrote to, so an import stores its numbers only.
    std::vector<std::string> waybills_;
    std::vector<std::array<std::string, kOutcomes>> outcomes_;
    // The DeliveryState of each row with outcomes, as the counters class it
    // (a failed row is 待揽收 whatever its 运单状态 says).
    std::vector<std::uint8_t> states_;
    // Why each row with outcomes could not be asked, when it could not.
    std::vector<RequestFailure> failures_;
    // Of each row with outcomes: what its steps say of its journey, and the
    // estimate made of it.
    std::vector<ParcelJourney> journeys_;
    std::vector<ArrivalEstimate> arrivals_;
    AttentionMoment moment_;
    std::shared_ptr<const ArrivalEstimator> estimator_ = std::make_shared<ArrivalEstimator>();
};
