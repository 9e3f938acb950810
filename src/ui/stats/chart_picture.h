// A picture of a chart as the 统计 window shows it: PNG at twice its size,
// or SVG (QSvgGenerator) for print and slides. The file is replaced only by
// a complete picture.
#pragma once

#include <QString>

class QChartView;

enum class PictureKind { Png, Svg };

// Returns the kind a file name asks for: SVG for ".svg" in any case, else
// PNG.
PictureKind pictureKindOf(const QString& path);

// Writes the chart `view` shows to `path`; returns why it could not, empty
// when it did.
QString saveChartPicture(QChartView& view, const QString& path);
