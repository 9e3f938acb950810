// Sorting a list by a click on a column title: a second click reverses it,
// and 序号 gives the list's own order back, with no arrow shown.
#pragma once

#include <QTreeView>

void sortByTitles(QTreeView* list);
