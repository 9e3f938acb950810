#include "ui/common/pictures.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmapCache>

// Told the format, the reader does not load every image plugin to ask it
// about the file, which cost start-up a few milliseconds and libjpeg.
QImage readPicture(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap picture(const QString& path, qreal devicePixelRatio) {
    qreal stored = 1;
    const QString file = qt_findAtNxFile(path, devicePixelRatio, &stored);
    QPixmap found = QPixmap::fromImage(readPicture(file));
    found.setDevicePixelRatio(stored);
    return found;
}

QPixmap picture(const QString& path) {
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const QString key = path + QLatin1Char('@') + QString::number(ratio);
    QPixmap found;
    if (QPixmapCache::find(key, &found)) return found;
    found = picture(path, ratio);
    QPixmapCache::insert(key, found);
    return found;
}

QPixmap picture(const QString& path, QSize size) {
    const QPixmap whole = picture(path);
    const qreal ratio = whole.devicePixelRatio();
    QPixmap scaled = whole.scaled(size * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}
