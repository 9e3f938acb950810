// The window font: 微软雅黑, or an installed CJK stand-in where it is missing.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The family every window uses; mapped to an installed CJK family when the
// machine lacks it.
inline constexpr char16_t kUiFontFamily[] = u"微软雅黑";

// Returns the installed stand-ins for 微软雅黑, the first found wins:
// WenQuanYi Micro Hei, Noto Sans CJK SC, Droid Sans Fallback.
QStringList uiFontStandIns();

// Maps 微软雅黑 ("Microsoft YaHei") to the first installed of `standIns`,
// in place of the mapping before; the program passes uiFontStandIns(), a
// test one family at a time.
void mapUiFont(const QStringList& standIns);

// Returns the window font at a character height in pixels.
QFont uiFont(int pixelHeight, bool bold = false);
