// Qt's own texts (edit-box context menus, file dialogs, standard buttons)
// in Chinese, whatever the user's locale: the program speaks Chinese
// throughout.
#pragma once

// Loads and installs Qt's Chinese translation (qtbase_zh_CN) from Qt's
// translations folder; returns false, changing nothing, when it is not
// installed there.
bool loadQtTranslations();
