// Where windows go on a screen, as plain geometry: a window is never
// larger than the screen's available area (the desktop less its panels)
// and never placed off it. Qt only in the types; no display needed.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Returns `designed`, cut down to the available area where it is larger.
QSize fittedSize(QSize designed, const QRect& available);

// Returns the top-left corner nearest to `wanted` that keeps a window of
// `size` inside the available area; the area's top-left when the window is
// larger than the area, so that its title area stays reachable.
QPoint keptInside(QPoint wanted, QSize size, const QRect& available);

// Returns the top-left corner that centres a window of `size` over
// `owner`, kept inside the available area.
QPoint centredOver(const QRect& owner, QSize size, const QRect& available);

// Returns the top-left corner that centres a window of `size` in the area.
QPoint centredIn(const QRect& available, QSize size);
