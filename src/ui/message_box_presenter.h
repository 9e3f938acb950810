// The user is told things in modal message boxes over the main window.
#pragma once

#include <QPointer>
#include <QWidget>

#include "core/message_presenter.h"

class MessageBoxPresenter : public MessagePresenter {
  public:
    void setParentWindow(QWidget* parent) { parent_ = parent; }

    // Shows the box and returns when the user closed it. A call from a worker
    // thread waits while the window thread shows the box.
    void showMessage(const std::string& text, const std::string& title, MessageIcon icon) override;

  private:
    QPointer<QWidget> parent_;
};
