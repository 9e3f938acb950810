/*
 * Extends the label for keyboard use: once given a role it takes Tab focus and an accessible name,
 * and a press key then emits leftPressed just as a left click does.
 */
#include "ui/picture_box.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/keyboard_keys.h"

void PictureBox::makeActing(QAccessible::Role role, const QString& name) {
    role_ = role;
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(name);
}

void PictureBox::makeToggle(const QString& name) {
    toggle_ = true;
    makeActing(QAccessible::Button, name);
}

void PictureBox::setPressedState(bool pressed) {
    if (pressed_ == pressed) return;
    pressed_ = pressed;
    // Only the checked flag is reported as changed, so accessibility tools read the toggle state
    // again.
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
    if (role_ != QAccessible::NoRole && isPressKey(event)) {
        event->accept();
        emit leftPressed();
        return;
    }
    QLabel::keyPressEvent(event);
}
