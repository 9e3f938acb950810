/*
 * Turns a left mouse press into the leftPressed signal. A box given a role by makeActing also
 * turns the press keys matched by isPressKey into that signal. makeToggle is makeActing with the
 * Button role plus a toggle flag. setPressedState tells accessibility about a change of pressed
 * state. paintEvent draws a toggle's text itself.
 */
#include "ui/widgets/picture_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "ui/common/keyboard_keys.h"

void PictureBox::makeActing(QAccessible::Role role, const QString& name, bool tabStop) {
    role_ = role;
    // Without tabStop the focus policy is left as it was.
    if (tabStop) setFocusPolicy(Qt::TabFocus);
    setAccessibleName(name);
}

void PictureBox::makeToggle(const QString& name) {
    toggle_ = true;
    makeActing(QAccessible::Button, name);
}

void PictureBox::setPressedState(bool pressed) {
    // An unchanged state sends no accessibility event, so repeated calls with the same value stay
    // silent.
    if (pressed_ == pressed) return;
    pressed_ = pressed;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit leftPressed();
        return;
    }
    QLabel::mousePressEvent(event);
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
    // A box with NoRole passes every key on to QLabel, so only boxes made acting answer the
    // keyboard.
    if (role_ != QAccessible::NoRole && isPressKey(event)) {
        event->accept();
        emit leftPressed();
        return;
    }
    QLabel::keyPressEvent(event);
}

// A toggle draws its caption as a plain label does; QLabel itself lays a
// label that can take the focus out a pixel lower.
void PictureBox::paintEvent(QPaintEvent* event) {
    // A toggle showing a pixmap, and every box that is not a toggle, is painted by QLabel
    // unchanged.
    if (!toggle_ || !pixmap().isNull()) return QLabel::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          text(), foregroundRole());
}
