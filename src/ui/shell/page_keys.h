// The page keys of the main window: Ctrl+1 to Ctrl+5 press the five page
// icons from left to right, Ctrl+Tab and Ctrl+Shift+Tab press the icon
// right or left of the one whose page is shown (wrapping round). Each key
// presses the icon itself, so it does all the icon does (the watch icon
// reloads its list).
#pragma once

#include <QStackedWidget>
#include <array>

#include "ui/widgets/picture_box.h"

struct PageIconKeys {
    std::array<PictureBox*, 5> icons;  // left to right
    std::array<int, 5> pages;          // the page each icon shows
};

// Returns the position (0 to 4) of the icon `step` places right of the one
// that shows `page` (left for a negative step); 0 when no icon shows it.
int iconBeside(const PageIconKeys& keys, int page, int step);

// Makes the keys work anywhere in `window`.
void attachPageKeys(QWidget* window, QStackedWidget* pages, const PageIconKeys& keys);
