/*
 * Serves the statistics window's two table models. CompanyFiguresModel copies the company rows and
 * the total. The total lives outside companies_ and is shown as an extra last row, so sorting
 * reorders only companies_. Cells and sort keys are read through countIn and spanIn, which map a
 * column to its field. DayFiguresModel shows per-day counts as a label column and a count column.
 */
#include "tracking/statistics_tables.h"

#include <algorithm>
#include <numeric>

#include "batch/state_counters.h"
#include "tracking/statistics_text.h"

namespace {

// Indexed by FiguresColumn, so the titles must stay in the enum's order; headerData reads them by
// section.
constexpr const char16_t* kTitles[static_cast<int>(FiguresColumn::Count)] = {
    u"快递公司", u"件数",   u"已签收", u"派送中",         u"运输中",
    u"异常件",   u"待揽收", u"需关注", u"签收耗时中位数", u"签收耗时 90%"};

// Offset of the first state column: column Signed reads states[0], and InTransit reads states[2].
constexpr int kFirstState = static_cast<int>(FiguresColumn::Signed);

// The number a count column holds.
std::size_t countIn(const CompanyFigures& figures, FiguresColumn column) {
    switch (column) {
        case FiguresColumn::Parcels:
            return figures.parcels;
        case FiguresColumn::Attention:
            return figures.attention;
        default:
            // Only the state columns reach this branch, because data and before route Company and
            // the two span columns elsewhere.
            return figures.states[static_cast<std::size_t>(static_cast<int>(column) - kFirstState)];
    }
}

std::optional<std::int64_t> spanIn(const CompanyFigures& figures, FiguresColumn column) {
    return column == FiguresColumn::MedianTransit ? figures.medianTransit : figures.transit90;
}

// Ascending order of one column; 未知公司 after every name.
bool before(const CompanyFigures& a, const CompanyFigures& b, FiguresColumn column) {
    switch (column) {
        case FiguresColumn::Company:
            // When exactly one name is empty, a comes first only if b is the empty one, so 未知公司
            // sorts after every name. Otherwise names compare as raw GBK bytes.
            if (a.company.empty() != b.company.empty()) return b.company.empty();
            return a.company < b.company;
        case FiguresColumn::MedianTransit:
        case FiguresColumn::Transit90:
            // A missing span counts as -1 seconds, so ascending order puts parcels without one
            // before any real duration.
            return spanIn(a, column).value_or(-1) < spanIn(b, column).value_or(-1);
        default:
            return countIn(a, column) < countIn(b, column);
    }
}

}  // namespace

void CompanyFiguresModel::setFigures(const ParcelStatistics& figures) {
    beginResetModel();
    companies_ = figures.companies;
    total_ = figures.total;
    endResetModel();
}

int CompanyFiguresModel::rowCount(const QModelIndex& parent) const {
    // One row per company plus the 合计 row; an empty company list still shows the total alone.
    return parent.isValid() ? 0 : static_cast<int>(companies_.size()) + 1;
}

int CompanyFiguresModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FiguresColumn::Count);
}

const CompanyFigures& CompanyFiguresModel::rowFigures(int row) const {
    const std::size_t at = static_cast<std::size_t>(row);
    // data has already refused rows past rowCount, so the only row past companies_ is the total.
    return at < companies_.size() ? companies_[at] : total_;
}

QVariant CompanyFiguresModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto column = static_cast<FiguresColumn>(index.column());
    if (role == Qt::TextAlignmentRole)
        return column == FiguresColumn::Company ? QVariant()
                                                : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    const CompanyFigures& figures = rowFigures(index.row());
    switch (column) {
        case FiguresColumn::Company:
            return index.row() == rowCount() - 1 ? QStringLiteral("合计")
                                                 : companyText(figures.company);
        case FiguresColumn::MedianTransit:
        case FiguresColumn::Transit90:
            return spanQText(spanIn(figures, column));
        default:
            return QString::number(countIn(figures, column));
    }
}

QVariant CompanyFiguresModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(FiguresColumn::Count))
        return {};
    return QString::fromUtf16(kTitles[section]);
}

// The views' selections follow their rows.
void CompanyFiguresModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= static_cast<int>(FiguresColumn::Count)) return;
    const auto by = static_cast<FiguresColumn>(column);
    // A layout change rather than a reset, so persistent indexes, and with them the views'
    // selections, can be moved to the rows' new places below.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<std::size_t> sorted(companies_.size());
    std::iota(sorted.begin(), sorted.end(), std::size_t{0});
    // Sorts positions rather than figures so the old-to-new map can be built afterwards.
    // Descending only swaps the arguments, so equal companies keep their order either way.
    std::stable_sort(sorted.begin(), sorted.end(), [this, by, order](std::size_t a, std::size_t b) {
        return order == Qt::AscendingOrder ? before(companies_[a], companies_[b], by)
                                           : before(companies_[b], companies_[a], by);
    });
    std::vector<CompanyFigures> reordered;
    reordered.reserve(sorted.size());
    std::vector<int> rowNow(sorted.size());
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        reordered.push_back(std::move(companies_[sorted[k]]));
        // rowNow maps an old row to its new one: with sorted = {2,0,1}, old row 2 becomes row 0,
        // old row 0 becomes row 1, and old row 1 becomes row 2.
        rowNow[sorted[k]] = static_cast<int>(k);
    }
    companies_ = std::move(reordered);
    const QModelIndexList held = persistentIndexList();
    QModelIndexList moved;
    for (const QModelIndex& was : held) {
        const std::size_t row = static_cast<std::size_t>(was.row());
        // The total row, which has no entry in rowNow, keeps its row, so 合计 stays last.
        moved << index(row < rowNow.size() ? rowNow[row] : was.row(), was.column());
    }
    changePersistentIndexList(held, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void DayFiguresModel::setDays(std::vector<std::size_t> days) {
    beginResetModel();
    days_ = std::move(days);
    endResetModel();
}

int DayFiguresModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(days_.size());
}

int DayFiguresModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant DayFiguresModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::TextAlignmentRole && index.column() == 1)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    const std::size_t day = static_cast<std::size_t>(index.row());
    // Row d is day bin d: with days_ = {4, 7}, row 1 shows "1 天" and 7.
    return index.column() == 0 ? dayText(day) : QString::number(days_[day]);
}

QVariant DayFiguresModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    if (section == 0) return QStringLiteral("天数");
    if (section == 1) return QStringLiteral("件数");
    return {};
}
