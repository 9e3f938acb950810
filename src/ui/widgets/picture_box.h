// A label that reports a left mouse press: the page icons, the watch toggle,
// the channel labels. One that acts may also take the keyboard focus; Space
// and Enter then press it as the mouse does, and screen readers see it in
// the role it is given (see ui/accessibility.h).
#pragma once

#include <QAccessible>
#include <QLabel>

class PictureBox : public QLabel {
    Q_OBJECT
  public:
    // The text is set after the label is built, so that whatever asks for
    // the box's accessible object meanwhile finds a PictureBox.
    explicit PictureBox(QWidget* parent = nullptr) : QLabel(parent) {}
    PictureBox(const QString& text, QWidget* parent) : QLabel(parent) { setText(text); }

    // Makes the box report itself as `role` (a button) under `name`; with
    // `tabStop` it also takes the focus by Tab (a click leaves the focus
    // where it is, as before).
    void makeActing(QAccessible::Role role, const QString& name, bool tabStop = true);
    // Returns the role given by makeActing; NoRole for a plain label.
    QAccessible::Role actingRole() const { return role_; }

    // Makes the box an acting button that is pressed or not: a toggle.
    void makeToggle(const QString& name);
    bool isToggle() const { return toggle_; }
    // The pressed state of a toggle: what a screen reader reads as pressed.
    void setPressedState(bool pressed);
    bool pressedState() const { return pressed_; }

    // Does what a left press does.
    void press() { emit leftPressed(); }

  signals:
    void leftPressed();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A QLabel that takes the focus lays its text out anew, a pixel off:
    // the box keeps drawing as before.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override { QWidget::focusInEvent(event); }
    void focusOutEvent(QFocusEvent* event) override { QWidget::focusOutEvent(event); }

  private:
    QAccessible::Role role_ = QAccessible::NoRole;
    bool toggle_ = false;
    bool pressed_ = false;
};
