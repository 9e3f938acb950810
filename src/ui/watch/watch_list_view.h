// The watch page's report-style list.
#pragma once

#include <QTreeWidget>

// Returns the watch list 超级列表框_关注列表: 序号, 关注时间, 快递公司, 快递单号, 运单状态.
QTreeWidget* makeWatchList(QWidget* parent);
