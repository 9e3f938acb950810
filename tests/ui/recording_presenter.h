// Records every message box instead of showing it; usable from any thread.
#pragma once

#include <QString>
#include <mutex>
#include <vector>

#include "core/message_presenter.h"
#include "ui/gbk_qstring.h"

struct ShownMessage {
    QString text;
    QString title;
    MessageIcon icon;
    // Field-wise equality lets tests compare whole vectors of recorded messages.
    bool operator==(const ShownMessage&) const = default;
};

// Each call is appended under the mutex, so worker threads can report while the test reads.
class RecordingPresenter : public MessagePresenter {
  public:
    void showMessage(const std::string& text, const std::string& title, MessageIcon icon) override {
        std::lock_guard lock(mutex_);
        shown_.push_back({fromGbk(text), fromGbk(title), icon});
    }
    // Returns the messages in the order shown and empties the record, so each check sees only what
    // came since the previous one.
    std::vector<ShownMessage> takeAll() {
        std::lock_guard lock(mutex_);
        return std::exchange(shown_, {});
    }

  private:
    std::mutex mutex_;
    std::vector<ShownMessage> shown_;
};
