// The 统计 window's table 时效预测: per company, how the arrival estimates
// fared on its signed parcels, each estimated halfway through its own
// journey from the others (batch/arrival_backtest.h): 快递公司, 已签收 (the
// parcels learned from), 已回测 (those given a day), 最晚日前签收 (the share
// signed by the latest day given; aim about 90%) and 预计日误差中位数 (days
// between the likely day and the signing). A user sees whether to trust the
// estimates before relying on them.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "batch/arrival_backtest.h"

enum class BacktestColumn { Company, Parcels, Estimated, ByLatest, DayError, Count };

class ArrivalBacktestModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void setCompanies(std::vector<CompanyBacktest> companies);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::vector<CompanyBacktest> companies_;
};
