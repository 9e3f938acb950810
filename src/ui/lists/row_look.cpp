/*
 * A delegate that restyles each cell from the model's ListRole data after the base class has
 * filled the style option. The round attention mark is painted once in the constructor and shared
 * by every row.
 */
#include "ui/lists/row_look.h"

#include <QPainter>
#include <QPixmap>

#include "tracking/list_columns.h"

namespace {

constexpr int kMarkSize = 8;

QIcon attentionMark() {
    // Filled transparent first, so only the antialiased dot shows around its edges.
    QPixmap dot(kMarkSize, kMarkSize);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kAttentionColour);
    painter.drawEllipse(0, 0, kMarkSize, kMarkSize);
    return QIcon(dot);
}

}  // namespace

RowLook::RowLook(QObject* parent) : QStyledItemDelegate(parent), mark_(attentionMark()) {}

void RowLook::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(static_cast<int>(ListRole::Moved)).toBool()) option->font.setBold(true);
    if (index.data(static_cast<int>(ListRole::Muted)).toBool())
        option->palette.setColor(QPalette::Text, kMutedColour);
    // Attention is applied after muted, so its colour wins over the grey; only column 0 gets the
    // mark.
    if (index.data(static_cast<int>(ListRole::Attention)).toString().isEmpty()) return;
    option->palette.setColor(QPalette::Text, kAttentionColour);
    if (index.column() != 0) return;
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->icon = mark_;
    option->decorationSize = QSize(kMarkSize, kMarkSize);
}
