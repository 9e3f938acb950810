/*
 * Backs the watch list's table view. setRows replaces every row and marks none moved. showReport
 * rewrites one row's step cells after a tracking pass. setAttentionMoment and setEstimator redo
 * every arrival estimate and announce the whole table as changed. Three vectors run in parallel by
 * row index: rows_ holds the cells, moved_ the moved marks, and arrivals_ the estimate estimator_
 * gave at moment_.now, so all three are resized together. data answers the custom ListRole values
 * first, then tooltips and attention, then display text; sortKey gives numeric keys to the columns
 * whose text would sort wrongly.
 */
#include "tracking/watch_list_model.h"

#include "core/attention.h"
#include "core/delivery_state.h"
#include "core/duration_text.h"
#include "tracking/arrival_text.h"
#include "tracking/gbk_qstring.h"

namespace {

// Column titles indexed by columnIndex of each WatchColumn; the array's size ties their count to
// WatchColumn::Count.
constexpr const char16_t* kTitles[columnIndex(WatchColumn::Count)] = {
    u"序号", u"关注时间", u"快递公司", u"快递单号", u"运单状态",
    u"备注", u"取件信息", u"停滞",     u"预计送达"};

}  // namespace

int WatchListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int WatchListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnIndex(WatchColumn::Count);
}

QVariant WatchListModel::data(const QModelIndex& index, int role) const {
    // A row past the end gives an empty value for every role, so the vectors below are only
    // indexed inside the list.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const std::size_t at = static_cast<std::size_t>(index.row());
    const WatchListRow& row = rows_[at];
    // Only the 预计送达 column can be muted or have its own tooltip; the other custom roles give the
    // same value in every column of a row.
    const bool eta = index.column() == columnIndex(WatchColumn::Eta);
    switch (role) {
        case static_cast<int>(ListRole::Moved):
            return static_cast<bool>(moved_[at]);
        case static_cast<int>(ListRole::State):
            return static_cast<int>(classifyDeliveryState(row.latestStep));
        case static_cast<int>(ListRole::SortKey):
            return sortKey(index.row(), static_cast<WatchColumn>(index.column()));
        case static_cast<int>(ListRole::Muted):
            return eta && arrivalMuted(arrivals_[at]);
        case static_cast<int>(ListRole::Arrival):
            return arrivalValue(arrivals_[at]);
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            // 预计送达 names what its estimate was learned from.
            if (eta) return arrivalBasisText(arrivals_[at]);
            // On every other column the tooltip is the row's attention reason, the same text
            // ListRole::Attention gives.
            [[fallthrough]];
        case static_cast<int>(ListRole::Attention):
            return attentionReason(attentionOf(index.row()));
        default:
            break;
    }
    // Roles not handled above, such as edit or decoration roles, carry nothing.
    if (role != Qt::DisplayRole) return {};
    switch (static_cast<WatchColumn>(index.column())) {
        case WatchColumn::Serial:
            return fromGbk(row.serialNumber);
        case WatchColumn::Time:
            return fromGbk(row.time);
        case WatchColumn::Company:
            return fromGbk(row.company);
        case WatchColumn::Waybill:
            return fromGbk(row.waybill);
        case WatchColumn::LatestStep:
            return fromGbk(row.latestStep);
        case WatchColumn::Name:
            return QString::fromStdString(row.name);
        case WatchColumn::Pickup:
            return fromGbk(row.pickup);
        case WatchColumn::Stall:
            // The stall text is worked out afresh from the stored latest step and moment_.now, so
            // it only changes when setAttentionMoment gives a new moment or the step changes.
            return fromGbk(stallText(row.latestStep, moment_.now));
        case WatchColumn::Eta:
            return arrivalCellText(arrivals_[at]);
        case WatchColumn::Count:
            break;
    }
    return {};
}

QVariant WatchListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display titles exist; a section outside 0 to Count−1 would index past
    // kTitles, so it is turned away first.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= columnIndex(WatchColumn::Count))
        return {};
    return QString::fromUtf16(kTitles[section]);
}

void WatchListModel::setRows(std::vector<WatchListRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    // The parallel vectors are sized to the new rows before estimateRows, which writes arrivals_
    // by index.
    moved_.assign(rows_.size(), false);
    arrivals_.assign(rows_.size(), {});
    estimateRows();
    endResetModel();
}

int WatchListModel::showReport(const RowReport& report) {
    const int row = rowOf(report.waybill);
    // Any of these cases leaves the row as it was and emits nothing: a number no longer listed, a
    // failed query, or a history that could not be stored.
    if (row < 0 || !report.ok || report.storeFailure.failed()) return -1;
    const std::size_t at = static_cast<std::size_t>(row);
    WatchListRow& cells = rows_[at];
    // Compared before the step is overwritten; once set, the moved mark stays until the next
    // setRows.
    const bool moved = cells.latestStep != report.record.latestStepText;
    cells.latestStep = report.record.latestStepText;
    fillStepCells(cells, report.record.historyText);
    estimateRow(at);
    if (moved) moved_[at] = true;
    // The whole row is announced because step, pickup, stall, 预计送达 and attention all follow from
    // the new history.
    emit dataChanged(index(row, 0), index(row, columnIndex(WatchColumn::Count) - 1));
    return moved ? row : -1;
}

void WatchListModel::setAttentionMoment(AttentionMoment moment) {
    moment_ = moment;
    // Estimates are taken at moment_.now, so they are redone before every row is announced
    // changed.
    estimateRows();
    allChanged();
}

void WatchListModel::setEstimator(std::shared_ptr<const ArrivalEstimator> estimator) {
    estimator_ = std::move(estimator);
    estimateRows();
    allChanged();
}

void WatchListModel::allChanged() {
    // Guards the empty list, where the last index would be row −1.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnIndex(WatchColumn::Count) - 1));
}

void WatchListModel::estimateRows() {
    for (std::size_t at = 0; at < rows_.size(); ++at) estimateRow(at);
}

void WatchListModel::estimateRow(std::size_t at) {
    arrivals_[at] = estimator_->estimate(rows_[at].company, rows_[at].journey, moment_.now);
}

ArrivalEstimate WatchListModel::arrivalOf(int row) const {
    const std::size_t at = static_cast<std::size_t>(row);
    // The negative check comes first, so a row of −1 gives a default estimate rather than being
    // used as a huge index.
    return row >= 0 && at < arrivals_.size() ? arrivals_[at] : ArrivalEstimate{};
}

Attention WatchListModel::attentionOf(int row) const {
    Attention attention = needsAttention(rowAt(row).latestStep, moment_.now, moment_.threshold);
    // A reason read from the latest step wins; only a row with none falls back to what its arrival
    // estimate says.
    if (attention.kind == AttentionKind::None) return arrivalAttention(arrivalOf(row));
    return attention;
}

QVariant WatchListModel::sortKey(int row, WatchColumn column) const {
    const WatchListRow& cells = rowAt(row);
    switch (column) {
        case WatchColumn::Serial:
            // Sorts by list position, a number, rather than by the serial text, where "10" would
            // come before "9".
            return row;
        case WatchColumn::Time:
            // A time that readDateText cannot read gets the key −1, shared by every other
            // unreadable time.
            return qint64{readDateText(cells.time).value_or(-1)};
        case WatchColumn::Stall:
            return qint64{stalledSeconds(cells.latestStep, moment_.now).value_or(-1)};
        case WatchColumn::Eta:
            return qint64{arrivalSortKey(arrivalOf(row))};
        default:
            // Other columns sort by their display text.
            return data(index(row, columnIndex(column)), Qt::DisplayRole);
    }
}

int WatchListModel::rowOf(const std::string& waybill) const {
    // Linear scan; the first match in list order wins.
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].waybill == waybill) return static_cast<int>(r);
    return -1;
}

std::vector<std::string> WatchListModel::waybills() const {
    std::vector<std::string> numbers;
    numbers.reserve(rows_.size());
    for (const WatchListRow& row : rows_) numbers.push_back(row.waybill);
    return numbers;
}

ParcelRow WatchListModel::parcelRow(int row) const {
    const WatchListRow& cells = rowAt(row);
    return {cells.company, cells.latestStep, cells.transit, classifyDeliveryState(cells.latestStep),
            arrivalOf(row).kind == ArrivalKind::Late};
}
