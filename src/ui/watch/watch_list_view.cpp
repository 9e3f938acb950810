#include "ui/watch/watch_list_view.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

#include "tracking/watch_list_model.h"
#include "ui/lists/report_look.h"

namespace {

constexpr int kWidestPickupColumn = 300;
constexpr int kWidths[columnIndex(WatchColumn::Count)] = {50, 150, 100, 150, 510, 120, 0};

class MovedInBold : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(static_cast<int>(ListRole::Moved)).toBool()) option->font.setBold(true);
    }
};

void fitPickupColumn(QTreeView* list) {
    const int pickup = columnIndex(WatchColumn::Pickup);
    list->resizeColumnToContents(pickup);
    if (list->columnWidth(pickup) > kWidestPickupColumn)
        list->setColumnWidth(pickup, kWidestPickupColumn);
}

}  // namespace

QTreeView* makeWatchList(QWidget* parent, WatchListModel* rows) {
    auto* list = new QTreeView(parent);
    list->setModel(rows);
    list->setItemDelegate(new MovedInBold(list));
    makeReportLook(list, QStringLiteral("超级列表框_关注列表"), kWidths);
    list->header()->setSectionResizeMode(columnIndex(WatchColumn::LatestStep),
                                         QHeaderView::Stretch);
    fitPickupColumn(list);
    QObject::connect(rows, &QAbstractItemModel::modelReset, list,
                     [list] { fitPickupColumn(list); });
    QObject::connect(rows, &QAbstractItemModel::dataChanged, list,
                     [list] { fitPickupColumn(list); });
    return list;
}
