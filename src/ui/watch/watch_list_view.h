// The watch page's report-style list.
#pragma once

#include <QTreeWidget>

inline constexpr int kWatchPickupColumn = 6;

// Returns the watch list 超级列表框_关注列表: 序号, 关注时间, 快递公司, 快递单号,
// 运单状态, 备注, 取件信息. 运单状态 takes the width the others leave, so every
// column is in view without scrolling.
QTreeWidget* makeWatchList(QWidget* parent);

// Makes 取件信息 as wide as its widest text, up to a limit.
void fitPickupColumn(QTreeWidget* list);
