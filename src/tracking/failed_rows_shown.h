// The batch list as the command line's files and streams write it: a row
// whose service could not be asked says so in 运单状态 ("查询失败：" and
// why), where the window's list keeps 无物流信息 for every failed row, so
// that a written file never passes a dead network for a parcel without
// news. Every other cell is the list's own.
#pragma once

#include <QIdentityProxyModel>

class FailedRowsShown : public QIdentityProxyModel {
    Q_OBJECT
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
};
