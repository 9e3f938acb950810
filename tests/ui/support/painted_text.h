// What a widget really paints, for tests that must tell a caption shown as
// written from one rendered as markup.
#pragma once

#include <QImage>
#include <QWidget>

// Returns the rightmost column in which the widget paints anything other than
// the colour of its top-left pixel; -1 when it paints nothing there.
inline int paintedRightEdge(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    const QRgb background = image.pixel(0, 0);
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != background) return x;
    return -1;
}
