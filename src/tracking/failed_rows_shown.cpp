/*
 * Replaces only the display text of the latest-step column; every other role and column passes
 * through QIdentityProxyModel unchanged.
 */
#include "tracking/failed_rows_shown.h"

#include "tracking/failure_text.h"
#include "tracking/list_columns.h"

QVariant FailedRowsShown::data(const QModelIndex& index, int role) const {
    if (role == Qt::DisplayRole && index.column() == columnIndex(BatchColumn::LatestStep)) {
        const QString reason = index.data(static_cast<int>(ListRole::Failure)).toString();
        // An empty Failure role means the row answered, so the list's own cell text stays.
        if (!reason.isEmpty()) return failedQueryText(reason);
    }
    return QIdentityProxyModel::data(index, role);
}
