// The batch page's report-style list.
#pragma once

#include <QTreeView>

class BatchListModel;

// Returns the batch list 超级列表框_批量查询 showing `rows`: 序号, 单号,
// 所属公司, 运单状态, 运输耗时.
QTreeView* makeBatchList(QWidget* parent, BatchListModel* rows);
