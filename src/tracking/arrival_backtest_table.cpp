/*
 * Supplies Qt views with one row per company from the backtest results, in five text columns whose
 * titles sit in kTitles in BacktestColumn order. setCompanies replaces the whole list inside a
 * model reset, and data formats each cell on demand from the stored CompanyBacktest.
 */
#include "tracking/arrival_backtest_table.h"

#include "tracking/statistics_text.h"

namespace {

// Indexed by BacktestColumn, so the titles must stay in the enum's order.
constexpr const char16_t* kTitles[static_cast<int>(BacktestColumn::Count)] = {
    u"快递公司", u"已签收", u"已回测", u"最晚日前签收", u"预计日误差中位数"};

QString shareText(const CompanyBacktest& company) {
    const std::optional<double> share = company.shareByLatest();
    // One decimal place: a share of 87.34 shows as 87.3%; without a share the cell reads 样本不足.
    return share ? QStringLiteral("%1%").arg(*share, 0, 'f', 1) : QStringLiteral("样本不足");
}

QString errorText(const CompanyBacktest& company) {
    // Without a median the cell shows a dash.
    return company.medianDayError ? QStringLiteral("%1 天").arg(*company.medianDayError)
                                  : QStringLiteral("—");
}

}  // namespace

void ArrivalBacktestModel::setCompanies(std::vector<CompanyBacktest> companies) {
    // The reset makes attached views drop and reread every row and column.
    beginResetModel();
    companies_ = std::move(companies);
    endResetModel();
}

int ArrivalBacktestModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(companies_.size());
}

int ArrivalBacktestModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(BacktestColumn::Count);
}

QVariant ArrivalBacktestModel::data(const QModelIndex& index, int role) const {
    // Rows beyond the list give an empty value.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto column = static_cast<BacktestColumn>(index.column());
    // Every column but the company name is right-aligned and vertically centred.
    if (role == Qt::TextAlignmentRole)
        return column == BacktestColumn::Company ? QVariant()
                                                 : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    const CompanyBacktest& company = companies_[static_cast<std::size_t>(index.row())];
    switch (column) {
        case BacktestColumn::Company:
            return companyText(company.company);
        case BacktestColumn::Parcels:
            return QString::number(company.parcels);
        case BacktestColumn::Estimated:
            return QString::number(company.estimated);
        case BacktestColumn::ByLatest:
            return shareText(company);
        case BacktestColumn::DayError:
            return errorText(company);
        // Count is not a real column, so it falls through to an empty value.
        case BacktestColumn::Count:
            break;
    }
    return {};
}

QVariant ArrivalBacktestModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    // Only horizontal display titles are given, and the range check keeps section inside kTitles.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(BacktestColumn::Count))
        return {};
    return QString::fromUtf16(kTitles[section]);
}
