// Keyboard use across every window of the program: Enter presses the
// focused button as Space does, and the control that has the focus carries
// a clear mark while the keyboard is in use (from a key press until the
// next mouse press), so a mouse user sees the windows as before.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class KeyboardNavigation : public QObject {
    Q_OBJECT
  public:
    // Watches every event of the application from now on.
    explicit KeyboardNavigation(QObject* parent = nullptr);

    // Returns the widget that carries the focus mark; null when none does.
    QWidget* markedWidget() const { return marked_; }

    // Draws the mark into a widget's own picture (used on its paint event).
    static void paintMark(QWidget* widget);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setKeyboardInUse(bool inUse);
    void follow(QWidget* focused);

    bool keyboardInUse_ = false;
    QPointer<QWidget> marked_;
    bool painting_ = false;  // the marked widget paints itself
};

#include <functional>

// Calls `handler` when Enter is pressed while `widget` has the focus; the
// key goes no further.
void onEnterKey(QWidget* widget, std::function<void()> handler);

class QAbstractItemView;

// Selects the list's current row when the keyboard left it unselected (a
// list that gets the focus has a current row before any is selected), so
// Enter acts on the row the focus mark is on.
void selectCurrentRow(QAbstractItemView* list);
