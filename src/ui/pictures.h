// The compiled-in pictures (resources/pictures, all PNG).
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// Returns the picture at a resource path such as ":/pictures/logo.png"; a
// null image when it cannot be read.
QImage readPicture(const QString& path);

// Returns the picture as a pixmap, read once and then shared.
QPixmap picture(const QString& path);
