/*
 * Calls a handler for each left double click in a list's viewport, through an event filter owned
 * by that viewport.
 */
#include "ui/lists/double_click.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>

namespace {

class DoubleClickFilter : public QObject {
  public:
    DoubleClickFilter(QWidget* viewport, std::function<void()> handler)
        : QObject(viewport), handler_(std::move(handler)) {
        viewport->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            handler_();
        // The event is passed on after the handler runs, so the list still handles its double
        // click.
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> handler_;
};

}  // namespace

void onDoubleClick(QAbstractItemView* list, std::function<void()> handler) {
    new DoubleClickFilter(list->viewport(), std::move(handler));
}
