// Makes a numeric locale whose decimal point is "," current on the calling
// thread for the object's life, the way a user's environment can set it
// under the window toolkit. The locale is compiled from the system's locale
// sources into a temporary folder; active() is false where there are none.
#pragma once

#include <locale.h>

class CommaDecimalLocale {
  public:
    CommaDecimalLocale();
    ~CommaDecimalLocale();
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool active() const { return locale_ != static_cast<locale_t>(0); }

  private:
    locale_t locale_ = static_cast<locale_t>(0);
    locale_t previous_ = static_cast<locale_t>(0);
};
