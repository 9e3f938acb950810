// How a list draws its rows from their data: a row a pass moved in bold,
// a row that needs attention in the attention colour with a mark before its
// 序号, a cell that only says nothing can be told (样本不足) in grey. The
// model says which (ListRole); the tooltip and the accessible description,
// which say why, are the model's too.
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

inline const QColor kAttentionColour{200, 40, 40};
inline const QColor kMutedColour{150, 150, 150};

class RowLook : public QStyledItemDelegate {
  public:
    explicit RowLook(QObject* parent);

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

  private:
    QIcon mark_;
};
