#include "ui/list_views.h"

#include <QHeaderView>

#include "ui/batch_list_model.h"
#include "ui/fonts.h"

namespace {

constexpr int kWatchLatestStepColumn = 4;
constexpr int kWidestPickupColumn = 300;

struct Column {
    const char16_t* title;
    int width;
};

// Gives a list the report look: one selected row at a time, no editing,
// fixed columns of the given widths.
template <int Columns>
void makeReportLook(QTreeView* list, const QString& name, const int (&widths)[Columns]) {
    list->setObjectName(name);
    list->setFont(uiFont(12));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    for (int i = 0; i < Columns; ++i) list->setColumnWidth(i, widths[i]);
}

}  // namespace

QTreeView* makeBatchList(QWidget* parent, BatchListModel* rows) {
    auto* list = new QTreeView(parent);
    list->setModel(rows);
    int widths[5];
    for (int i = 0; i < 5; ++i) widths[i] = BatchListModel::columnWidth(i);
    makeReportLook(list, QStringLiteral("超级列表框_批量查询"), widths);
    return list;
}

QTreeWidget* makeWatchList(QWidget* parent) {
    // 备注, the name the user gave a parcel, and 取件信息, read from the
    // steps, come last, past the columns the list has always had.
    static const Column columns[7] = {{u"序号", 50},      {u"关注时间", 150}, {u"快递公司", 100},
                                      {u"快递单号", 150}, {u"运单状态", 510}, {u"备注", 120},
                                      {u"取件信息", 0}};
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(7);
    QStringList titles;
    int widths[7];
    for (int i = 0; i < 7; ++i) {
        titles << QString::fromUtf16(columns[i].title);
        widths[i] = columns[i].width;
    }
    list->setHeaderLabels(titles);
    makeReportLook(list, QStringLiteral("超级列表框_关注列表"), widths);
    list->header()->setSectionResizeMode(kWatchLatestStepColumn, QHeaderView::Stretch);
    fitPickupColumn(list);
    return list;
}

void fitPickupColumn(QTreeWidget* list) {
    list->resizeColumnToContents(kWatchPickupColumn);
    if (list->columnWidth(kWatchPickupColumn) > kWidestPickupColumn)
        list->setColumnWidth(kWatchPickupColumn, kWidestPickupColumn);
}
