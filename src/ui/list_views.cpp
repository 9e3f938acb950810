#include "ui/list_views.h"

#include <QHeaderView>

#include "ui/fonts.h"

namespace {

struct Column {
    const char16_t* title;
    int width;
};

QTreeWidget* makeReportList(QWidget* parent, const QString& name, const Column (&columns)[5]) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setFont(uiFont(12));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setColumnCount(5);
    QStringList titles;
    for (const Column& c : columns) titles << QString::fromUtf16(c.title);
    list->setHeaderLabels(titles);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    for (int i = 0; i < 5; ++i) list->setColumnWidth(i, columns[i].width);
    return list;
}

}  // namespace

QTreeWidget* makeBatchList(QWidget* parent) {
    static const Column columns[5] = {
        {u"序号", 50}, {u"单号", 150}, {u"所属公司", 100}, {u"运单状态", 580}, {u"运输耗时", 100}};
    return makeReportList(parent, QStringLiteral("超级列表框_批量查询"), columns);
}

QTreeWidget* makeWatchList(QWidget* parent) {
    static const Column columns[5] = {{u"序号", 50},
                                      {u"关注时间", 150},
                                      {u"快递公司", 100},
                                      {u"快递单号", 150},
                                      {u"运单状态", 510}};
    return makeReportList(parent, QStringLiteral("超级列表框_关注列表"), columns);
}
