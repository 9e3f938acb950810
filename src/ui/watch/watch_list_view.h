// The watch page's report-style list.
#pragma once

#include <QTreeView>

class WatchListModel;

// Returns the watch list 超级列表框_关注列表 showing `rows`: 序号, 关注时间,
// 快递公司, 快递单号, 运单状态, 备注, 取件信息. 运单状态 takes the width the
// others leave, so every column is in view without scrolling; a row a pass
// moved is drawn in bold until the list is read anew, and 取件信息 stays as
// wide as its widest text, up to a limit.
QTreeView* makeWatchList(QWidget* parent, WatchListModel* rows);
