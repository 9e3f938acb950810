// What the user is told goes through this interface: the window shows a
// modal box, tests record (text, title, icon). Texts are GBK; the
// tracking/*_messages files word them.
#pragma once

#include <string>

enum class MessageIcon { Information, Warning, Error, Question };

struct UserMessage {
    std::string text;
    std::string title;
    MessageIcon icon = MessageIcon::Information;
};

class MessagePresenter {
  public:
    virtual ~MessagePresenter() = default;
    virtual void showMessage(const std::string& text, const std::string& title,
                             MessageIcon icon) = 0;

    void show(const UserMessage& message) {
        showMessage(message.text, message.title, message.icon);
    }
};
