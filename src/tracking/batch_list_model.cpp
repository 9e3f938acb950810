#include "tracking/batch_list_model.h"

#include <iterator>

#include "text/charset.h"
#include "tracking/gbk_qstring.h"

namespace {

constexpr const char16_t* kTitles[columnIndex(BatchColumn::Count)] = {u"序号", u"单号", u"所属公司",
                                                                      u"运单状态", u"运输耗时"};

std::size_t outcomeIndex(BatchColumn column) {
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
    if (role == static_cast<int>(ListRole::HasRecord))
        return !cellText(index.row(), BatchColumn::Company).empty();
    if (role != Qt::DisplayRole) return {};
    if (index.column() == columnIndex(BatchColumn::Serial)) return QString::number(index.row() + 1);
    return fromGbk(cellText(index.row(), static_cast<BatchColumn>(index.column())));
}

QVariant BatchListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= columnIndex(BatchColumn::Count))
        return {};
    return QString::fromUtf16(kTitles[section]);
}

void BatchListModel::appendRows(std::vector<std::string> waybills) {
    if (waybills.empty()) return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(waybills.size()) - 1);
    if (waybills_.empty()) {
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
    if (outcomes_.size() <= at) outcomes_.resize(at + 1);
    std::array<std::string, kOutcomes>& cells = outcomes_[at];
    BatchColumn first = BatchColumn::Company;
    BatchColumn last = BatchColumn::Duration;
    if (report.ok) {
        cells[outcomeIndex(BatchColumn::Company)] = report.record.companyName;
        cells[outcomeIndex(BatchColumn::LatestStep)] = report.record.latestStepText;
        cells[outcomeIndex(BatchColumn::Duration)] = report.record.durationText;
    } else {
        static const std::string noInformation = gbk("无物流信息");
        cells[outcomeIndex(BatchColumn::LatestStep)] = noInformation;
        first = last = BatchColumn::LatestStep;
    }
    emit dataChanged(index(row, columnIndex(first)), index(row, columnIndex(last)));
}

void BatchListModel::clearRows() {
    beginResetModel();
    waybills_ = {};
    outcomes_ = {};
    endResetModel();
}

std::string BatchListModel::cellText(int row, BatchColumn column) const {
    if (row < 0 || row >= rowCount() || column < BatchColumn::Serial ||
        column >= BatchColumn::Count)
        return {};
    if (column == BatchColumn::Serial) return std::to_string(row + 1);
    const std::size_t at = static_cast<std::size_t>(row);
    if (column == BatchColumn::Waybill) return waybills_[at];
    return at < outcomes_.size() ? outcomes_[at][outcomeIndex(column)] : std::string();
}

std::vector<BatchRunRow> BatchListModel::runRows() const {
    std::vector<BatchRunRow> found;
    found.reserve(waybills_.size());
    for (std::size_t r = 0; r < waybills_.size(); ++r)
        found.push_back({waybills_[r], cellText(static_cast<int>(r), BatchColumn::Company)});
    return found;
}
