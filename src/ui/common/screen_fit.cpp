/*
 * Clamps window sizes and corners to a screen's available area. An empty area leaves the input
 * unchanged.
 */
#include "ui/common/screen_fit.h"

#include <algorithm>

QSize fittedSize(QSize designed, const QRect& available) {
    if (available.isEmpty()) return designed;
    return designed.boundedTo(available.size());
}

QPoint keptInside(QPoint wanted, QSize size, const QRect& available) {
    if (available.isEmpty()) return wanted;
    // right() is the last pixel, hence + 1: for an area 0 to 1919 and a 400-wide window, right is
    // 1520; the max keeps left when the window is wider.
    const int right = std::max(available.left(), available.right() + 1 - size.width());
    const int bottom = std::max(available.top(), available.bottom() + 1 - size.height());
    return {std::clamp(wanted.x(), available.left(), right),
            std::clamp(wanted.y(), available.top(), bottom)};
}

QPoint centredOver(const QRect& owner, QSize size, const QRect& available) {
    return keptInside(owner.center() - QPoint(size.width() / 2, size.height() / 2), size,
                      available);
}

QPoint centredIn(const QRect& available, QSize size) {
    return keptInside(available.center() - QRect(QPoint(), size).center(), size, available);
}
