// What the user is told goes through this interface: the window shows a
// modal box, tests record (text, title, icon). Texts are GBK.
#pragma once

#include <string>

enum class MessageIcon { Information, Warning, Error, Question };

class MessagePresenter {
  public:
    virtual ~MessagePresenter() = default;
    virtual void showMessage(const std::string& text, const std::string& title,
                             MessageIcon icon) = 0;
};
