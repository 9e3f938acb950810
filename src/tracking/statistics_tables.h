// The 统计 window's tables. 按快递公司: one row per company in the figures'
// order and 合计 last, sortable by any column while 合计 stays last. A
// distribution: one row per whole day (天数, 件数). Each carries every number
// the window's charts draw, so a screen reader reads what the charts show.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "batch/parcel_statistics.h"

enum class FiguresColumn {
    Company,         // 快递公司
    Parcels,         // 件数
    Signed,          // 已签收 and the other states in the counters' order
    OutForDelivery,  // 派送中
    InTransit,       // 运输中
    Problem,         // 异常件
    NoInformation,   // 待揽收
    Attention,       // 需关注
    MedianTransit,   // 签收耗时中位数
    Transit90,       // 签收耗时 90%
    Count
};

class CompanyFiguresModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void setFigures(const ParcelStatistics& figures);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Sorts the companies: names in GBK order (未知公司 last), counts by
    // number, durations by time (none first); equal ones keep their order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  private:
    const CompanyFigures& rowFigures(int row) const;

    std::vector<CompanyFigures> companies_;
    CompanyFigures total_;
};

class DayFiguresModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // Element d counts the parcels of d whole days (ParcelStatistics).
    void setDays(std::vector<std::size_t> days);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::vector<std::size_t> days_;
};
