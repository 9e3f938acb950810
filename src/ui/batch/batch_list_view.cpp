#include "ui/batch/batch_list_view.h"

#include "tracking/list_columns.h"
#include "ui/lists/report_look.h"
#include "ui/lists/row_look.h"
#include "ui/lists/title_sort.h"

namespace {

// 停滞 and 预计送达 take their widths from 运单状态, so the row still fits
// the page.
constexpr int kWidths[columnIndex(BatchColumn::Count)] = {50, 150, 100, 410, 100, 70, 100};

}  // namespace

QTreeView* makeBatchList(QWidget* parent, QAbstractItemModel* rows) {
    auto* list = new QTreeView(parent);
    list->setModel(rows);
    list->setItemDelegate(new RowLook(list));
    makeReportLook(list, QStringLiteral("超级列表框_批量查询"), kWidths);
    sortByTitles(list);
    return list;
}
