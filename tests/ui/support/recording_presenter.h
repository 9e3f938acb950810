// Records every message box instead of showing it; usable from any thread.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <mutex>
#include <vector>

#include "tracking/gbk_qstring.h"
#include "tracking/message_presenter.h"

struct ShownMessage {
    QString text;
    QString title;
    MessageIcon icon;
    bool operator==(const ShownMessage&) const = default;
};

class RecordingPresenter : public MessagePresenter {
  public:
    void showMessage(const std::string& text, const std::string& title, MessageIcon icon) override {
        std::lock_guard lock(mutex_);
        shown_.push_back({fromGbk(text), fromGbk(title), icon});
    }
    std::vector<ShownMessage> takeAll() {
        std::lock_guard lock(mutex_);
        return std::exchange(shown_, {});
    }

  private:
    std::mutex mutex_;
    std::vector<ShownMessage> shown_;
};

// Records like RecordingPresenter and, like the real box, puts up a modal
// window that takes the focus, closes it once its button holds the focus (or
// after a second), and gives the focus back to the window that had it.
// Window thread only.
class FocusTakingPresenter : public RecordingPresenter {
  public:
    void showMessage(const std::string& text, const std::string& title, MessageIcon icon) override {
        RecordingPresenter::showMessage(text, title, icon);
        QWidget* active = QApplication::activeWindow();
        showBox(active);
        if (!active) return;
        active->activateWindow();
        for (int i = 0; i < 100 && !active->isActiveWindow(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    int boxesThatTookTheFocus = 0;

  private:
    void showBox(QWidget* parent) {
        QDialog box(parent);
        box.setModal(true);
        auto* button = new QPushButton(QStringLiteral("确定"), &box);
        button->setDefault(true);
        int polls = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const bool focused = button->hasFocus() && box.isActiveWindow();
            if (focused) ++boxesThatTookTheFocus;
            if (focused || ++polls == 100) box.accept();
        });
        poll.start(10);
        box.exec();
    }
};
