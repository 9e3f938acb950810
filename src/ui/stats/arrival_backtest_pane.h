// 统计's page 时效预测: the table of how the arrival estimates fared per
// company (ArrivalBacktestModel), under a line that says how it was found,
// so a user sees whether to trust 预计送达 before relying on it.
#pragma once

#include <QTreeView>
#include <QWidget>

#include "tracking/arrival_backtest_table.h"

class ArrivalBacktestPane : public QWidget {
    Q_OBJECT
  public:
    explicit ArrivalBacktestPane(QWidget* parent);

    void setCompanies(std::vector<CompanyBacktest> companies);
    QTreeView* table() const { return table_; }

  private:
    ArrivalBacktestModel companies_;
    QTreeView* table_ = nullptr;
};
