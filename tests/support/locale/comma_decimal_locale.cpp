/*
 * Compiles a de_DE numeric locale with localedef into a fresh temporary folder, loads it through
 * LOCPATH, removes the folder and makes the locale current on the calling thread; the destructor
 * puts the thread's previous locale back and frees this one.
 */
#include "comma_decimal_locale.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

CommaDecimalLocale::CommaDecimalLocale() {
    std::string dir = (std::filesystem::temp_directory_path() / "comma_locale_XXXXXX").string();
    // If no folder can be made, locale_ stays null, so active() is false and the destructor does
    // nothing.
    if (mkdtemp(dir.data()) == nullptr) return;
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) {
        setenv("LOCPATH", dir.c_str(), 1);
        locale_ = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
        unsetenv("LOCPATH");
    }
    std::filesystem::remove_all(dir);
    if (active()) previous_ = uselocale(locale_);
}

CommaDecimalLocale::~CommaDecimalLocale() {
    if (!active()) return;
    uselocale(previous_);
    freelocale(locale_);
}
