/*
 * Makes the watch list view: a row delegate, the report look with fixed widths, sorting by titles,
 * 运单状态 stretched to the width left over, and 备注 and 取件信息 refitted to their texts after every model
 * reset or data change.
 */
#include "ui/watch/watch_list_view.h"

#include <QHeaderView>

#include "tracking/list_columns.h"
#include "ui/lists/report_look.h"
#include "ui/lists/row_look.h"
#include "ui/lists/title_sort.h"

namespace {

constexpr int kWidestPickupColumn = 300;
constexpr int kWidestNameColumn = 100;
constexpr int kWidths[columnIndex(WatchColumn::Count)] = {50, 150, 80, 130, 510, 0, 0, 60, 80};

// Fits the column to its contents, then caps it: a 取件信息 text needing 420 pixels gets 300.
void fitColumn(QTreeView* list, WatchColumn column, int widest) {
    const int at = columnIndex(column);
    list->resizeColumnToContents(at);
    if (list->columnWidth(at) > widest) list->setColumnWidth(at, widest);
}

// 备注 and 取件信息 are often empty: they take the room their texts need, so
// 运单状态 keeps room for a step beside 停滞 and 预计送达.
void fitColumns(QTreeView* list) {
    fitColumn(list, WatchColumn::Name, kWidestNameColumn);
    fitColumn(list, WatchColumn::Pickup, kWidestPickupColumn);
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
    fitColumns(list);
    // Refitting on reset and on every data change keeps the widths in step as rows are rewritten.
    QObject::connect(rows, &QAbstractItemModel::modelReset, list, [list] { fitColumns(list); });
    QObject::connect(rows, &QAbstractItemModel::dataChanged, list, [list] { fitColumns(list); });
    return list;
}
