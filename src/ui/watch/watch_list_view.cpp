#include "ui/watch/watch_list_view.h"

#include <QHeaderView>

#include "ui/lists/report_look.h"

namespace {

constexpr int kWatchLatestStepColumn = 4;
constexpr int kWidestPickupColumn = 300;

struct Column {
    const char16_t* title;
    int width;
};

}  // namespace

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
