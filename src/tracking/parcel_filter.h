// The rows a list shows (its 筛选): all, those that need attention, or one
// state as the status counters class it. A proxy over the list's model
// filters and sorts them; the list's own model and follow.db stay as they
// are, so 序号 and every record keep their rows.
#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <optional>

#include "core/delivery_state.h"

enum class ParcelFilter {
    All,             // 全部
    Attention,       // 需关注
    Unsigned,        // 未签收
    Signed,          // 已签收
    OutForDelivery,  // 派送中
    InTransit,       // 运输中
    Problem,         // 异常件
    NoInformation,   // 待揽收
    Count
};

// Returns the filter's name in the 筛选 box.
QString filterText(ParcelFilter filter);
// Returns the filter of a number kept in the settings; nullopt for none.
std::optional<ParcelFilter> filterOfNumber(int number);
// Returns the filter that shows one state's rows.
ParcelFilter filterOfState(DeliveryState state);

class ParcelListProxy : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    explicit ParcelListProxy(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* rows) override;

    ParcelFilter filter() const { return filter_; }
    void setFilter(ParcelFilter filter);

    // Sorts by a column's ListRole::SortKey; column 0 (序号) gives the list's
    // own order back.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Returns the row (from 0) of the list's own model that shown row
    // `shownRow` holds; -1 outside the rows shown.
    int sourceRow(int shownRow) const;
    // Returns the shown row holding the model's row `row`; -1 when hidden.
    int shownRow(int row) const;

    // Returns "显示 12 / 300": the rows shown and all the list holds.
    QString shownText() const;

  signals:
    // The rows shown or all the list holds may have changed in number.
    void countsChanged();

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    ParcelFilter filter_ = ParcelFilter::All;
};
