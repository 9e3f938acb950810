/*
 * Keeps the waybill numbers in one vector and the outcome columns 2 to 4 in a parallel vector that
 * may be shorter. Column 0 is computed from the row index. Cells are held as GBK byte strings and
 * turned into QString only for display. appendRows and clearRows wrap their changes in Qt's insert
 * and reset notifications. setCells signals only the span of columns it wrote, and runRows reads
 * numbers and companies back through cellText.
 */
#include "ui/batch/batch_list_model.h"

#include <algorithm>
#include <iterator>

#include "ui/common/gbk_qstring.h"

namespace {

struct Column {
    const char16_t* title;
    int width;
};

// Indexed by column number; headerData and columnWidth both read it, so its order must match the
// column numbers.
constexpr Column kColumnLook[BatchListModel::kColumns] = {
    {u"序号", 50}, {u"单号", 150}, {u"所属公司", 100}, {u"运单状态", 580}, {u"运输耗时", 100}};

constexpr int kWaybillColumn = 1;
// Outcome columns are stored at column minus this, so columns 2, 3 and 4 sit at slots 0, 1 and 2.
constexpr int kCompanyColumn = 2;

}  // namespace

int BatchListModel::columnWidth(int column) {
    return column >= 0 && column < kColumns ? kColumnLook[column].width : 0;
}

int BatchListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(waybills_.size());
}

int BatchListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant BatchListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // The position column is built straight as a QString rather than going through GBK.
    if (index.column() == 0) return QString::number(index.row() + 1);
    return fromGbk(cellText(index.row(), index.column()));
}

QVariant BatchListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= kColumns)
        return {};
    return QString::fromUtf16(kColumnLook[section].title);
}

void BatchListModel::appendRows(std::vector<std::string> waybills) {
    if (waybills.empty()) return;
    const int first = rowCount();
    // The last new row is first + n - 1; with 3 rows present and 2 appended, rows 3 and 4 are
    // announced.
    beginInsertRows({}, first, first + static_cast<int>(waybills.size()) - 1);
    // Into an empty list the vector is taken whole instead of moving each string.
    if (waybills_.empty()) {
        waybills_ = std::move(waybills);
    } else {
        waybills_.insert(waybills_.end(), std::make_move_iterator(waybills.begin()),
                         std::make_move_iterator(waybills.end()));
    }
    endInsertRows();
}

void BatchListModel::setCells(int row,
                              const std::array<std::optional<std::string>, kColumns>& cells) {
    if (row < 0 || row >= rowCount()) return;
    const std::size_t at = static_cast<std::size_t>(row);
    // The outcomes grow only up to the row written; cellText reads any row beyond them as empty.
    if (outcomes_.size() <= at) outcomes_.resize(at + 1);
    // These start crossed, so if no cell is given, first stays above last and no signal is sent.
    int firstWritten = kColumns;
    int lastWritten = 0;
    for (int column = 1; column < kColumns; ++column) {
        const std::optional<std::string>& cell = cells[static_cast<std::size_t>(column)];
        if (!cell) continue;
        if (column == kWaybillColumn)
            waybills_[at] = *cell;
        else
            outcomes_[at][static_cast<std::size_t>(column - kCompanyColumn)] = *cell;
        firstWritten = std::min(firstWritten, column);
        // The span covers every column between the first and last written; writing columns 2 and 4
        // reports 2 to 4.
        lastWritten = column;
    }
    if (firstWritten <= lastWritten)
        emit dataChanged(index(row, firstWritten), index(row, lastWritten));
}

void BatchListModel::clearRows() {
    beginResetModel();
    // Assigning empty vectors releases their storage as well as their contents.
    waybills_ = {};
    outcomes_ = {};
    endResetModel();
}

std::string BatchListModel::cellText(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns) return {};
    if (column == 0) return std::to_string(row + 1);
    const std::size_t at = static_cast<std::size_t>(row);
    if (column == kWaybillColumn) return waybills_[at];
    // A row past the outcomes vector has never been written by a run, so it reads empty.
    return at < outcomes_.size() ? outcomes_[at][static_cast<std::size_t>(column - kCompanyColumn)]
                                 : std::string();
}

std::vector<BatchRunRow> BatchListModel::runRows() const {
    std::vector<BatchRunRow> found;
    found.reserve(waybills_.size());
    for (std::size_t r = 0; r < waybills_.size(); ++r)
        found.push_back({waybills_[r], cellText(static_cast<int>(r), kCompanyColumn)});
    return found;
}
