// The batch tab: reading the batch list for other windows.
#include "ui/main_window.h"

int MainWindow::selectedBatchRow() const {
    QTreeWidgetItem* row = batchList_->currentItem();
    if (!row || !row->isSelected()) return -1;
    return batchList_->indexOfTopLevelItem(row);
}

QString MainWindow::batchCell(int row, int column) const {
    const QTreeWidgetItem* item = batchList_->topLevelItem(row);
    return item ? item->text(column) : QString();
}
