/*
 * Binds Ctrl+1 to Ctrl+5 and the Ctrl+Tab keys as shortcuts on the window, each of which presses
 * one of the five page icons. The turning keys look up the icon whose page the stack shows now,
 * then step from it.
 */
#include "ui/shell/page_keys.h"

#include <QShortcut>

int iconBeside(const PageIconKeys& keys, int page, int step) {
    const int count = static_cast<int>(keys.icons.size());
    for (int i = 0; i < count; ++i)
        if (keys.pages[static_cast<std::size_t>(i)] == page)
            return ((i + step) % count + count) % count;
    return 0;
}

void attachPageKeys(QWidget* window, QStackedWidget* pages, const PageIconKeys& keys) {
    // `keys` is captured by copy, so the shortcuts keep working after the caller's struct is gone.
    const auto press = [keys](int icon) { keys.icons[static_cast<std::size_t>(icon)]->press(); };
    for (int i = 0; i < 5; ++i) {
        auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)), window);
        QObject::connect(key, &QShortcut::activated, window, [press, i] { press(i); });
    }
    // Shift+Tab is bound both as Backtab and as Tab with Shift, so either form the key arrives in
    // turns left.
    const struct {
        QKeySequence key;
        int step;
    } turns[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                 {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                 {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1}};
    for (const auto& turn : turns) {
        auto* key = new QShortcut(turn.key, window);
        QObject::connect(key, &QShortcut::activated, window,
                         [press, pages, keys, step = turn.step] {
                             press(iconBeside(keys, pages->currentIndex(), step));
                         });
    }
}
