#include "ui/watch/watch_list_view.h"

#include <QHeaderView>

#include "tracking/list_columns.h"
#include "ui/lists/report_look.h"
#include "ui/lists/row_look.h"
#include "ui/lists/title_sort.h"

namespace {

constexpr int kWidestPickupColumn = 300;
constexpr int kWidths[columnIndex(WatchColumn::Count)] = {50, 150, 100, 150, 510, 100, 0, 60, 100};

void fitPickupColumn(QTreeView* list) {
    const int pickup = columnIndex(WatchColumn::Pickup);
    list->resizeColumnToContents(pickup);
    if (list->columnWidth(pickup) > kWidestPickupColumn)
        list->setColumnWidth(pickup, kWidestPickupColumn);
}

}  // namespace

QTreeView* makeWatchList(QWidget* parent, QAbstractItemModel* rows) {
    auto* list = new QTreeView(parent);
    list->setModel(rows);
    list->setItemDelegate(new RowLook(list));
    makeReportLook(list, QStringLiteral("超级列表框_关注列表"), kWidths);
    sortByTitles(list);
    list->header()->setSectionResizeMode(columnIndex(WatchColumn::LatestStep),
                                         QHeaderView::Stretch);
    fitPickupColumn(list);
    QObject::connect(rows, &QAbstractItemModel::modelReset, list,
                     [list] { fitPickupColumn(list); });
    QObject::connect(rows, &QAbstractItemModel::dataChanged, list,
                     [list] { fitPickupColumn(list); });
    return list;
}
