/*
 * Applies the shared report look to a tree view: flat rows, whole-row single selection, no editing
 * and fixed column widths.
 */
#include "ui/lists/report_look.h"

#include <QHeaderView>

#include "ui/common/fonts.h"

void makeReportLook(QTreeView* list, const QString& name, std::span<const int> widths) {
    list->setObjectName(name);
    list->setFont(uiFont(12));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    // Widths go to columns 0, 1, 2… in order; columns past the span keep their default width.
    for (std::size_t i = 0; i < widths.size(); ++i)
        list->setColumnWidth(static_cast<int>(i), widths[i]);
}
