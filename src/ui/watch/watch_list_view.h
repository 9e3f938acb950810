// The watch page's report-style list.
#pragma once

#include <QTreeView>

class QAbstractItemModel;

// Returns the watch list 超级列表框_关注列表 showing `rows` (the watch list's
// rows as its 筛选 and a click on a title leave them): 序号, 关注时间,
// 快递公司, 快递单号, 运单状态, 备注, 取件信息, 停滞. 运单状态 takes the width
// the others leave, so every column is in view without scrolling; a row a
// pass moved is drawn in bold until the list is read anew, one that needs
// attention is marked, and 取件信息 stays as wide as its widest text, up to
// a limit.
QTreeView* makeWatchList(QWidget* parent, QAbstractItemModel* rows);
