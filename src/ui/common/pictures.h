// The compiled-in pictures (resources/pictures, all PNG), each at 1x and,
// as name@2x.png, at 2x for screens of twice the density.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

// Returns the picture at a resource path such as ":/pictures/logo.png", as
// stored (1x); a null image when it cannot be read.
QImage readPicture(const QString& path);

// Returns the picture for screens of `devicePixelRatio`: the 2x one above
// 1x where there is one (Qt picks the file), with its pixel ratio set so
// that it covers the same area as the 1x one.
QPixmap picture(const QString& path, qreal devicePixelRatio);

// The same for the densest screen the application shows windows on; read
// once and then shared.
QPixmap picture(const QString& path);

// Returns the picture smoothly scaled to cover `size` points on that screen.
QPixmap picture(const QString& path, QSize size);
