// Which keys press a control that has the keyboard focus.
#pragma once

#include <QKeyEvent>

// Returns true for Enter (main or keypad) without Ctrl, Alt or Shift.
inline bool isEnterKey(const QKeyEvent* event) {
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           held == Qt::NoModifier;
}

// Returns true for Space or Enter without Ctrl, Alt or Shift.
inline bool isPressKey(const QKeyEvent* event) {
    return isEnterKey(event) ||
           (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier);
}
