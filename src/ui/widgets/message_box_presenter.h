// The user is told things in modal message boxes over the main window.
#pragma once

#include <QPointer>
#include <QWidget>

#include "tracking/message_presenter.h"

class QMessageBox;

class MessageBoxPresenter : public MessagePresenter {
  public:
    void setParentWindow(QWidget* parent) { parent_ = parent; }

    // Shows the box and returns when the user closed it. A call from a worker
    // thread waits while the window thread shows the box.
    void showMessage(const std::string& text, const std::string& title, MessageIcon icon) override;

  private:
    QPointer<QWidget> parent_;
};

// Gives the box's standard buttons their Chinese captions (确定, 是, 否, 取消),
// so a Chinese program never shows Qt's English ones or the desktop's
// translations for the user's locale.
void setChineseButtonTexts(QMessageBox& box);
