// Process-wide set-up of the user interface library.
#pragma once

#include <QFont>

// The family every window uses; mapped to an installed CJK family when the
// machine lacks it.
inline constexpr char16_t kUiFontFamily[] = u"微软雅黑";

// Registers the compiled-in pictures and maps 微软雅黑 ("Microsoft YaHei")
// to WenQuanYi Micro Hei. Call once after the application object exists.
void prepareUserInterface();

// Returns the window font at a character height in pixels.
QFont uiFont(int pixelHeight, bool bold = false);
