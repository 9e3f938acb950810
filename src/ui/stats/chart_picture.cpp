/*
 * Renders a QChartView's scene into PNG or SVG bytes in memory and chooses the kind from the
 * path's extension. The bytes are written through QSaveFile, so a failed write leaves any earlier
 * file in place. PNG is drawn onto white at twice the view's size. SVG keeps the view's size as
 * both its size and its view box, and carries the chart's title and the view's accessible
 * description.
 */
#include "ui/stats/chart_picture.h"

#include <QBuffer>
#include <QChartView>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace {

constexpr int kPngScale = 2;

// The chart's scene, drawn onto the whole of `device`: the view would draw
// its cached pixels, at the screen's scale.
void drawChart(QChartView& view, QPaintDevice& device, const QRectF& target) {
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    // The scene's area under the view, from the origin, is scaled to fill `target`. A 600 by 400
    // view thus fills a 1200 by 800 PNG.
    view.scene()->render(&painter, target, QRectF(QPointF(0, 0), view.size()));
    // Ending the painter completes the drawing before the caller reads the device. For SVG, this
    // is what finishes the document in the buffer.
    painter.end();
}

QByteArray pngOf(QChartView& view) {
    QImage image(view.size() * kPngScale, QImage::Format_ARGB32_Premultiplied);
    // The image starts as uninitialised memory, so it is filled with white before the chart is
    // drawn.
    image.fill(Qt::white);
    drawChart(view, image, QRectF(image.rect()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // If saving fails, `bytes` stays empty, which saveChartPicture reports as a picture that could
    // not be made.
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray svgOf(QChartView& view) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(view.size());
    generator.setViewBox(QRect(QPoint(0, 0), view.size()));
    generator.setTitle(view.chart()->title());
    generator.setDescription(view.accessibleDescription());
    drawChart(view, generator, QRectF(QPointF(0, 0), view.size()));
    return bytes;
}

}  // namespace

PictureKind pictureKindOf(const QString& path) {
    return path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) ? PictureKind::Svg
                                                                      : PictureKind::Png;
}

QString saveChartPicture(QChartView& view, const QString& path) {
    const QByteArray bytes = pictureKindOf(path) == PictureKind::Svg ? svgOf(view) : pngOf(view);
    // Empty bytes mean rendering or encoding failed, so nothing is written.
    if (bytes.isEmpty()) return QStringLiteral("图片无法生成");
    QSaveFile file(path);
    // commit runs only after a full write, so a short or failed write never replaces the target
    // file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    // An empty string signals success to the caller.
    return {};
}
