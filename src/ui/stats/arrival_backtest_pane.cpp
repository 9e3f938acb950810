/*
 * Lays out the 时效预测 page: an explanation line above a tree view of the ArrivalBacktestModel. The
 * pane owns that model as a member. setCompanies replaces the model's rows, and the view shows
 * them.
 */
#include "ui/stats/arrival_backtest_pane.h"

#include <QLabel>
#include <QVBoxLayout>
#include <array>

#include "ui/common/fonts.h"
#include "ui/lists/report_look.h"

namespace {

// The array's size follows BacktestColumn::Count. A column left out of the initialiser gets a
// width of 0.
constexpr std::array<int, static_cast<int>(BacktestColumn::Count)> kColumnWidths = {150, 90, 90,
                                                                                    130, 150};

}  // namespace

ArrivalBacktestPane::ArrivalBacktestPane(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 6, 6);
    column->setSpacing(6);
    auto* how = new QLabel(
        QStringLiteral("每件已签收的快递按其余快递的时效、在它运输一半时预计一次：最晚日前签收"
                       "宜在 90% 左右。只用本机记下的快递。"),
        this);
    how->setWordWrap(true);
    how->setFont(uiFont(12));
    column->addWidget(how);
    table_ = new QTreeView(this);
    table_->setModel(&companies_);
    makeReportLook(table_, QStringLiteral("时效预测"), kColumnWidths);
    table_->setAccessibleName(QStringLiteral("时效预测"));
    // The description repeats the visible explanation, so screen readers also hear how the figures
    // were found.
    table_->setAccessibleDescription(how->text());
    // A stretch of 1 gives the table all the height the label leaves.
    column->addWidget(table_, 1);
}

void ArrivalBacktestPane::setCompanies(std::vector<CompanyBacktest> companies) {
    companies_.setCompanies(std::move(companies));
}
