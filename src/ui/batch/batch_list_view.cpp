#include "ui/batch/batch_list_view.h"

#include "ui/batch/batch_list_model.h"
#include "ui/lists/report_look.h"

QTreeView* makeBatchList(QWidget* parent, BatchListModel* rows) {
    auto* list = new QTreeView(parent);
    list->setModel(rows);
    int widths[5];
    for (int i = 0; i < 5; ++i) widths[i] = BatchListModel::columnWidth(i);
    makeReportLook(list, QStringLiteral("超级列表框_批量查询"), widths);
    return list;
}
