// Double clicks on a list that open a row's detail.
#pragma once

#include <functional>

class QAbstractItemView;

// Calls `handler` for every left double click in the list's viewport, also
// one on no row, before the list itself sees it.
void onDoubleClick(QAbstractItemView* list, std::function<void()> handler);
