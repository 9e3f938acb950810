// The rows of the batch list 超级列表框_批量查询, held as GBK texts and shown
// through a view, so that the list stays quick at a hundred thousand rows.
// Columns: 0 序号 (the row's position from 1), 1 单号, 2 所属公司, 3 运单状态,
// 4 运输耗时. Imports append, a run writes columns 2 to 4, 清 空 empties it.
#pragma once

#include <QAbstractTableModel>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "batch/row_run.h"

class BatchListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kColumns = 5;

    using QAbstractTableModel::QAbstractTableModel;

    // Returns the width in pixels of a column; 0 outside the list.
    static int columnWidth(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Appends one row per number, its other columns empty.
    void appendRows(std::vector<std::string> waybills);
    // Writes the given cells of row `row` (from 0); the position column and
    // a row outside the list are left alone.
    void setCells(int row, const std::array<std::optional<std::string>, kColumns>& cells);
    void clearRows();

    // Returns the GBK text of a cell; empty outside the list.
    std::string cellText(int row, int column) const;
    // Returns number and company of every row, as a run starts from them.
    std::vector<BatchRunRow> runRows() const;

  private:
    // Column 1 of each row, and columns 2 to 4 up to the last row a run wrote
    // to, so an import stores its numbers only.
    std::vector<std::string> waybills_;
    std::vector<std::array<std::string, kColumns - 2>> outcomes_;
};
