// The two report-style lists of the main window.
#pragma once

#include <QTreeView>
#include <QTreeWidget>

class BatchListModel;

// Returns the batch list 超级列表框_批量查询 showing `rows`: 序号, 单号,
// 所属公司, 运单状态, 运输耗时.
QTreeView* makeBatchList(QWidget* parent, BatchListModel* rows);

// Returns the watch list 超级列表框_关注列表: 序号, 关注时间, 快递公司, 快递单号, 运单状态.
QTreeWidget* makeWatchList(QWidget* parent);
