/*
 * One application-wide event filter tracks whether the keyboard is in use, clicks the focused
 * button on Enter and, while the keyboard is in use, paints a mark over the focused widget's
 * painted part. Focus changes and switches between keyboard and mouse both go through follow(),
 * which repaints the old and the new marked widget. Free helpers add Enter handling to one widget
 * and select a list's current row.
 */
#include "ui/desktop/keyboard_navigation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>

#include "ui/common/keyboard_keys.h"

namespace {

const QColor kMarkColour(0, 102, 204);
constexpr int kMarkWidth = 2;

// A scroll area paints its inside on its viewport, which covers the area.
QWidget* paintedPart(QWidget* focused) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(focused)) return area->viewport();
    return focused;
}

}  // namespace

KeyboardNavigation::KeyboardNavigation(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { follow(now); });
}

void KeyboardNavigation::paintMark(QWidget* widget) {
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kMarkColour, kMarkWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // Half the pen width in from each edge: with a 2-pixel pen centred on the outline, the line
    // stays within the widget.
    const int inset = kMarkWidth / 2;
    p.drawRect(widget->rect().adjusted(inset, inset, -inset, -inset));
}

bool KeyboardNavigation::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            setKeyboardInUse(true);
            auto* button = qobject_cast<QAbstractButton*>(watched);
            // Any key press, even one consumed below, counts as keyboard use.
            if (button && button->hasFocus() && button->isEnabled() &&
                isEnterKey(static_cast<QKeyEvent*>(event))) {
                button->click();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            setKeyboardInUse(false);
            break;
        case QEvent::Paint:
            // The widget paints itself first, through its own filters (a
            // list's rows are painted by the filter its scroll area put on
            // the viewport); the mark goes over it.
            if (marked_ && watched == paintedPart(marked_) && !painting_) {
                // sendEvent passes the same paint event through this application filter again;
                // painting_ lets that inner pass reach the widget unmarked, so it does not
                // recurse.
                painting_ = true;
                QCoreApplication::sendEvent(watched, event);
                painting_ = false;
                paintMark(static_cast<QWidget*>(watched));
                // The inner sendEvent already delivered the event, so it is consumed here.
                return true;
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardNavigation::setKeyboardInUse(bool inUse) {
    // Only a switch between keyboard and mouse moves the mark.
    if (keyboardInUse_ == inUse) return;
    keyboardInUse_ = inUse;
    follow(QApplication::focusWidget());
}

void KeyboardNavigation::follow(QWidget* focused) {
    QWidget* next = keyboardInUse_ ? focused : nullptr;
    if (next == marked_) return;
    // The old widget repaints without the mark, the new one with it.
    if (marked_) paintedPart(marked_)->update();
    marked_ = next;
    if (marked_) paintedPart(marked_)->update();
}

namespace {

class EnterKeyFilter : public QObject {
  public:
    EnterKeyFilter(QWidget* widget, std::function<void()> handler)
        : QObject(widget), handler_(std::move(handler)) {
        // Parented to the widget, the filter is deleted with it.
        widget->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent*>(event))) {
            handler_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> handler_;
};

}  // namespace

void onEnterKey(QWidget* widget, std::function<void()> handler) {
    new EnterKeyFilter(widget, std::move(handler));
}

void selectCurrentRow(QAbstractItemView* list) {
    const QModelIndex current = list->currentIndex();
    QItemSelectionModel* selection = list->selectionModel();
    // Nothing to do without a current row or a selection model, or when that row is already
    // selected.
    if (!current.isValid() || !selection || selection->isRowSelected(current.row(), {})) return;
    selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
