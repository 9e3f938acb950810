/*
 * Holds the batch list's cells as GBK strings in parallel vectors. waybills_ covers every row,
 * while outcomes, states, failures, journeys and arrivals cover rows only up to the last one a run
 * reported. Reads past those vectors fall back to empty cells, NoInformation and a None estimate.
 * showReport fills one row and re-estimates it; setAttentionMoment and setEstimator re-estimate
 * every such row and repaint the whole table. 停滞 and 预计送达 are computed from the moment, not
 * stored.
 */
#include "tracking/batch_list_model.h"

#include <iterator>

#include "core/attention.h"
#include "core/delivery_state.h"
#include "core/duration_text.h"
#include "text/charset.h"
#include "tracking/failure_text.h"
#include "tracking/arrival_text.h"
#include "tracking/gbk_qstring.h"

namespace {

constexpr const char16_t* kTitles[columnIndex(BatchColumn::Count)] = {
    u"序号", u"单号", u"所属公司", u"运单状态", u"运输耗时", u"停滞", u"预计送达"};

std::size_t outcomeIndex(BatchColumn column) {
    // Maps a column to its slot among the outcome cells by its offset from 所属公司, which is slot 0.
    return static_cast<std::size_t>(columnIndex(column) - columnIndex(BatchColumn::Company));
}

}  // namespace

int BatchListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(waybills_.size());
}

int BatchListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnIndex(BatchColumn::Count);
}

QVariant BatchListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row();
    const bool eta = index.column() == columnIndex(BatchColumn::Eta);
    switch (role) {
        case static_cast<int>(ListRole::HasRecord):
            // A row counts as having a record once a successful report has filled its company.
            return !cellText(row, BatchColumn::Company).empty();
        case static_cast<int>(ListRole::State): {
            const std::size_t at = static_cast<std::size_t>(row);
            return at < states_.size() ? int{states_[at]}
                                       : static_cast<int>(DeliveryState::NoInformation);
        }
        case static_cast<int>(ListRole::Failure): {
            const std::size_t at = static_cast<std::size_t>(row);
            return at < failures_.size() ? failureReason(failures_[at]) : QString();
        }
        case static_cast<int>(ListRole::SortKey):
            return sortKey(row, static_cast<BatchColumn>(index.column()));
        case static_cast<int>(ListRole::Muted):
            return eta && arrivalMuted(arrivalOf(row));
        case static_cast<int>(ListRole::Arrival):
            return arrivalValue(arrivalOf(row));
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            // 预计送达 names what its estimate was learned from.
            if (eta) return arrivalBasisText(arrivalOf(row));
            // For every other column, the tooltip and accessible description are the row's
            // attention reason.
            [[fallthrough]];
        case static_cast<int>(ListRole::Attention):
            return attentionReason(attentionOf(row));
        default:
            break;
    }
    if (role != Qt::DisplayRole) return {};
    if (index.column() == columnIndex(BatchColumn::Serial)) return QString::number(index.row() + 1);
    return fromGbk(cellText(index.row(), static_cast<BatchColumn>(index.column())));
}

QVariant BatchListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= columnIndex(BatchColumn::Count))
        return {};
    // section has been bounds-checked above against the length of the title table.
    return QString::fromUtf16(kTitles[section]);
}

void BatchListModel::appendRows(std::vector<std::string> waybills) {
    if (waybills.empty()) return;
    const int first = rowCount();
    // For example, appending 2 numbers to 3 rows announces rows 3 to 4.
    beginInsertRows({}, first, first + static_cast<int>(waybills.size()) - 1);
    if (waybills_.empty()) {
        // An empty list takes the vector whole instead of moving each string across.
        waybills_ = std::move(waybills);
    } else {
        waybills_.insert(waybills_.end(), std::make_move_iterator(waybills.begin()),
                         std::make_move_iterator(waybills.end()));
    }
    endInsertRows();
}

void BatchListModel::showReport(const RowReport& report) {
    const int row = static_cast<int>(report.row) - 1;
    if (row < 0 || row >= rowCount()) return;
    const std::size_t at = static_cast<std::size_t>(row);
    if (outcomes_.size() <= at) {
        // Outcome vectors grow only as far as this row. Reporting row 5 on a list where nothing
        // has run yet adds four blank rows before it.
        outcomes_.resize(at + 1);
        states_.resize(at + 1, static_cast<std::uint8_t>(DeliveryState::NoInformation));
        failures_.resize(at + 1);
    }
    failures_[at] = report.failure;
    std::array<std::string, kOutcomes>& cells = outcomes_[at];
    // Journeys and arrivals are kept the same length as outcomes so that estimateRow can index all
    // three.
    journeys_.resize(outcomes_.size());
    arrivals_.resize(outcomes_.size());
    journeys_[at] = report.ok ? journeyOf(report.result) : ParcelJourney{};
    if (report.ok) {
        cells[outcomeIndex(BatchColumn::Company)] = report.record.companyName;
        cells[outcomeIndex(BatchColumn::LatestStep)] = report.record.latestStepText;
        cells[outcomeIndex(BatchColumn::Duration)] = report.record.durationText;
        states_[at] =
            static_cast<std::uint8_t>(classifyDeliveryState(report.record.latestStepText));
    } else {
        // A failure writes only 运单状态; the company and duration cells keep what they held.
        static const std::string noInformation = gbk("无物流信息");
        cells[outcomeIndex(BatchColumn::LatestStep)] = noInformation;
        states_[at] = static_cast<std::uint8_t>(DeliveryState::NoInformation);
    }
    // The estimate is made after the company and journey are in place, since it reads both.
    estimateRow(at);
    // Attention and 停滞 follow the step, and every cell draws attention.
    emit dataChanged(index(row, 0), index(row, columnIndex(BatchColumn::Count) - 1));
}

void BatchListModel::clearRows() {
    beginResetModel();
    waybills_ = {};
    outcomes_ = {};
    states_ = {};
    failures_ = {};
    journeys_ = {};
    arrivals_ = {};
    endResetModel();
}

void BatchListModel::setAttentionMoment(AttentionMoment moment) {
    moment_ = moment;
    estimateRows();
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnIndex(BatchColumn::Count) - 1));
}

void BatchListModel::setEstimator(std::shared_ptr<const ArrivalEstimator> estimator) {
    estimator_ = std::move(estimator);
    estimateRows();
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnIndex(BatchColumn::Count) - 1));
}

void BatchListModel::estimateRows() {
    // Only rows with outcomes have estimates to renew.
    for (std::size_t at = 0; at < arrivals_.size(); ++at) estimateRow(at);
}

void BatchListModel::estimateRow(std::size_t at) {
    // The estimate reads the row's company, its journey and the moment's now. It is therefore
    // renewed whenever any of them changes.
    arrivals_[at] = estimator_->estimate(outcomes_[at][outcomeIndex(BatchColumn::Company)],
                                         journeys_[at], moment_.now);
}

ArrivalEstimate BatchListModel::arrivalOf(int row) const {
    const std::size_t at = static_cast<std::size_t>(row);
    return row >= 0 && at < arrivals_.size() ? arrivals_[at] : ArrivalEstimate{};
}

Attention BatchListModel::attentionOf(int row) const {
    Attention attention =
        needsAttention(cellText(row, BatchColumn::LatestStep), moment_.now, moment_.threshold);
    // Problems and stalls found by needsAttention take precedence; lateness is told only when they
    // give none.
    if (attention.kind == AttentionKind::None) return arrivalAttention(arrivalOf(row));
    return attention;
}

QVariant BatchListModel::sortKey(int row, BatchColumn column) const {
    switch (column) {
        case BatchColumn::Serial:
            return row;
        case BatchColumn::Duration: {
            const std::string text = cellText(row, column);
            // An empty 运输耗时 sorts as -1, below any non-negative span.
            return text.empty() ? qint64{-1} : qint64{spanTextSeconds(text)};
        }
        case BatchColumn::Stall:
            return qint64{
                stalledSeconds(cellText(row, BatchColumn::LatestStep), moment_.now).value_or(-1)};
        case BatchColumn::Eta:
            return qint64{arrivalSortKey(arrivalOf(row))};
        default:
            return fromGbk(cellText(row, column));
    }
}

std::string BatchListModel::cellText(int row, BatchColumn column) const {
    if (row < 0 || row >= rowCount() || column < BatchColumn::Serial ||
        column >= BatchColumn::Count)
        return {};
    if (column == BatchColumn::Serial) return std::to_string(row + 1);
    const std::size_t at = static_cast<std::size_t>(row);
    if (column == BatchColumn::Waybill) return waybills_[at];
    // 停滞 is derived from the 运单状态 cell at the moment's now rather than stored.
    if (column == BatchColumn::Stall)
        return stallText(cellText(row, BatchColumn::LatestStep), moment_.now);
    // The text is converted back to GBK so that every cell text has the same encoding.
    if (column == BatchColumn::Eta) return toGbk(arrivalCellText(arrivalOf(row)));
    // Rows that no report has reached yet have empty outcome cells.
    return at < outcomes_.size() ? outcomes_[at][outcomeIndex(column)] : std::string();
}

std::vector<BatchRunRow> BatchListModel::runRows() const {
    std::vector<BatchRunRow> found;
    found.reserve(waybills_.size());
    for (std::size_t r = 0; r < waybills_.size(); ++r)
        found.push_back({waybills_[r], cellText(static_cast<int>(r), BatchColumn::Company)});
    return found;
}

ParcelRow BatchListModel::parcelRow(int row) const {
    const std::size_t at = static_cast<std::size_t>(row);
    // Rows without outcomes read as a default ParcelRow.
    if (at >= outcomes_.size()) return {};
    const std::array<std::string, kOutcomes>& cells = outcomes_[at];
    return {cells[outcomeIndex(BatchColumn::Company)], cells[outcomeIndex(BatchColumn::LatestStep)],
            cells[outcomeIndex(BatchColumn::Duration)], static_cast<DeliveryState>(states_[at]),
            arrivals_[at].kind == ArrivalKind::Late};
}
