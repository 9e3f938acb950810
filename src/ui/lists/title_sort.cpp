#include "ui/lists/title_sort.h"

#include <QHeaderView>

void sortByTitles(QTreeView* list) {
    QHeaderView* titles = list->header();
    // No arrow and the list's own order until a title is clicked.
    titles->setSortIndicator(-1, Qt::AscendingOrder);
    list->setSortingEnabled(true);
    QObject::connect(titles, &QHeaderView::sortIndicatorChanged, list,
                     [titles](int column, Qt::SortOrder) {
                         if (column == 0) titles->setSortIndicator(-1, Qt::AscendingOrder);
                     });
}
