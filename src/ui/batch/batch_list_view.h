// The batch page's report-style list.
#pragma once

#include <QTreeView>

class QAbstractItemModel;

// Returns the batch list 超级列表框_批量查询 showing `rows` (the batch list's
// rows as its 筛选 and a click on a title leave them): 序号, 单号, 所属公司,
// 运单状态, 运输耗时, 停滞; a row that needs attention is marked.
QTreeView* makeBatchList(QWidget* parent, QAbstractItemModel* rows);
