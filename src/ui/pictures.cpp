#include "ui/pictures.h"

#include <QImageReader>
#include <QPixmapCache>

// Told the format, the reader does not load every image plugin to ask it
// about the file, which cost start-up a few milliseconds and libjpeg.
QImage readPicture(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap picture(const QString& path) {
    QPixmap found;
    if (QPixmapCache::find(path, &found)) return found;
    found = QPixmap::fromImage(readPicture(path));
    QPixmapCache::insert(path, found);
    return found;
}
