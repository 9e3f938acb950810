#include "ui/batch/batch_list_view.h"

#include "tracking/batch_list_model.h"
#include "ui/lists/report_look.h"

namespace {

constexpr int kWidths[columnIndex(BatchColumn::Count)] = {50, 150, 100, 580, 100};

}  // namespace

QTreeView* makeBatchList(QWidget* parent, BatchListModel* rows) {
    auto* list = new QTreeView(parent);
    list->setModel(rows);
    makeReportLook(list, QStringLiteral("超级列表框_批量查询"), kWidths);
    return list;
}
