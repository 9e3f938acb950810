// Draws every picture the windows show and writes them as PNG files into the
// folder given as the only argument: each at its size (name.png) and, for
// screens of twice the density, drawn again at twice the size
// (name@2x.png), which Qt picks on such screens. The desktop's icon of the
// program goes, in the hicolor theme's sizes, into the second folder. The
// PNGs are committed; run this again only to change a picture:
//   cmake --build <build> --target make-pictures
//   QT_QPA_PLATFORM=offscreen <build>/src/ui/make-pictures resources/pictures packaging/icons
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <array>
#include <cstdio>

namespace {

const QColor kPink(255, 80, 128);
const QColor kLightPink(255, 128, 192);
const QColor kGrey(110, 110, 110);
const QColor kTitleGrey(243, 243, 243);

// The alpha of the shadow band from the outer edge inwards, and the
// top-left corner where the band fades out; the other corners mirror it.
constexpr std::array<int, 5> kShadowEdge = {15, 31, 53, 79, 111};
constexpr int kShadowCorner[12][12] = {
    {0, 0, 0, 0, 3, 6, 9, 12, 13, 14, 15, 15},
    {0, 0, 1, 7, 11, 16, 21, 25, 28, 30, 31, 31},
    {0, 1, 8, 14, 21, 29, 37, 43, 47, 50, 52, 53},
    {0, 7, 14, 23, 34, 46, 57, 65, 72, 76, 78, 79},
    {2, 11, 21, 34, 50, 66, 81, 93, 102, 107, 110, 111},
    {6, 16, 29, 46, 66, 0, 0, 0, 0, 0, 0, 0},
    {9, 20, 36, 56, 81, 0, 0, 0, 0, 0, 0, 0},
    {11, 24, 42, 65, 93, 0, 0, 0, 0, 0, 0, 0},
    {12, 27, 47, 71, 102, 0, 0, 0, 0, 0, 0, 0},
    {14, 29, 50, 76, 107, 0, 0, 0, 0, 0, 0, 0},
    {14, 30, 52, 78, 110, 0, 0, 0, 0, 0, 0, 0},
    {15, 31, 53, 79, 111, 0, 0, 0, 0, 0, 0, 0},
};

// How many pixels each picture has per point: 1, or 2 for the @2x set.
int gScale = 1;

QImage blank(int w, int h) {
    QImage image(w * gScale, h * gScale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Returns the alpha of the shadow image at (x, y) of a size x size square.
int shadowAlpha(int x, int y, int size) {
    const int dx = std::min(x, size - 1 - x);
    const int dy = std::min(y, size - 1 - y);
    if (dx < 12 && dy < 12) return kShadowCorner[dy][dx];
    const int d = std::min(dx, dy);
    return d < 5 ? kShadowEdge[d] : 0;
}

QImage shadowImage() {
    const int size = 100;
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixelColor(x, y, QColor(0, 0, 0, shadowAlpha(x, y, size)));
    return image;
}

QPainter* begin(QPainter& p, QImage& image) {
    p.begin(&image);
    p.scale(gScale, gScale);
    p.setRenderHint(QPainter::Antialiasing);
    return &p;
}

// A parcel seen from the front-right, the program's sign.
void drawParcel(QPainter& p, const QRectF& r, const QColor& side, const QColor& top,
                const QColor& tape) {
    const double w = r.width(), h = r.height(), x = r.x(), y = r.y();
    const QPointF a(x + w * 0.50, y + h * 0.08), b(x + w * 0.92, y + h * 0.28),
        c(x + w * 0.50, y + h * 0.48), d(x + w * 0.08, y + h * 0.28);
    const QPointF c2(x + w * 0.50, y + h * 0.94), b2(x + w * 0.92, y + h * 0.72),
        d2(x + w * 0.08, y + h * 0.72);
    p.setPen(Qt::NoPen);
    p.setBrush(top);
    p.drawPolygon(QPolygonF({a, b, c, d}));
    p.setBrush(side);
    p.drawPolygon(QPolygonF({d, c, c2, d2}));
    p.setBrush(side.darker(120));
    p.drawPolygon(QPolygonF({c, b, b2, c2}));
    p.setPen(QPen(tape, std::max(1.5, w * 0.06), Qt::SolidLine, Qt::RoundCap));
    p.drawLine((a + d) / 2, (c + b) / 2);
    p.drawLine((c + b) / 2, (c2 + b2) / 2 + (c - c2) * 0.55);
}

QImage logo() {
    QImage image = blank(40, 40);
    image.fill(kTitleGrey);
    QPainter p;
    begin(p, image);
    p.setPen(Qt::NoPen);
    p.setBrush(kPink);
    p.drawRoundedRect(QRectF(2, 2, 36, 36), 9, 9);
    drawParcel(p, QRectF(7, 6, 26, 28), QColor(255, 255, 255), QColor(255, 222, 234), kPink);
    return image;
}

// The program's icon on the desktop: the logo's parcel on its pink tile,
// without the title area around it, drawn at `s` pixels.
QImage appIcon(int s) {
    QImage image(s, s, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(s / 36.0, s / 36.0);
    p.setPen(Qt::NoPen);
    p.setBrush(kPink);
    p.drawRoundedRect(QRectF(0, 0, 36, 36), 9, 9);
    drawParcel(p, QRectF(5, 4, 26, 28), QColor(255, 255, 255), QColor(255, 222, 234), kPink);
    return image;
}

// The batch page: a list with three lines.
QImage batchIcon(int s) {
    QImage image = blank(s, s);
    QPainter p;
    begin(p, image);
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    for (int i = 0; i < 3; ++i) {
        const double y = s * (0.18 + i * 0.28);
        p.drawEllipse(QRectF(s * 0.06, y, s * 0.16, s * 0.16));
        p.drawRoundedRect(QRectF(s * 0.30, y + s * 0.03, s * 0.64, s * 0.10), 2, 2);
    }
    return image;
}

// The single query: a magnifier.
QImage searchIcon(int s) {
    QImage image = blank(s, s);
    QPainter p;
    begin(p, image);
    p.setPen(QPen(kGrey, s * 0.11, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.52, s * 0.52));
    p.drawLine(QPointF(s * 0.58, s * 0.58), QPointF(s * 0.88, s * 0.88));
    return image;
}

// The watch list: a heart.
QImage heartIcon(int s) {
    QImage image = blank(s, s);
    QPainter p;
    begin(p, image);
    QPainterPath heart;
    heart.moveTo(s * 0.5, s * 0.82);
    heart.cubicTo(s * 0.08, s * 0.55, s * 0.10, s * 0.18, s * 0.32, s * 0.20);
    heart.cubicTo(s * 0.42, s * 0.20, s * 0.48, s * 0.27, s * 0.5, s * 0.33);
    heart.cubicTo(s * 0.52, s * 0.27, s * 0.58, s * 0.20, s * 0.68, s * 0.20);
    heart.cubicTo(s * 0.90, s * 0.18, s * 0.92, s * 0.55, s * 0.5, s * 0.82);
    p.setPen(Qt::NoPen);
    p.setBrush(kPink);
    p.drawPath(heart);
    return image;
}

// The channel page: a gear-like dial with three spokes.
QImage channelIcon(int s) {
    QImage image = blank(s, s);
    QPainter p;
    begin(p, image);
    p.setPen(QPen(kGrey, s * 0.10));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(s * 0.10, s * 0.10, s * 0.80, s * 0.80));
    p.setBrush(kGrey);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(s * 0.38, s * 0.38, s * 0.24, s * 0.24));
    return image;
}

// The update page: a circular arrow.
QImage updateIcon(int s) {
    QImage image = blank(s, s);
    QPainter p;
    begin(p, image);
    p.setPen(QPen(kGrey, s * 0.10, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(s * 0.15, s * 0.15, s * 0.70, s * 0.70);
    p.drawArc(ring, 60 * 16, 280 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    p.drawPolygon(QPolygonF(
        {QPointF(s * 0.58, s * 0.02), QPointF(s * 0.86, s * 0.20), QPointF(s * 0.56, s * 0.34)}));
    return image;
}

QImage titleButton(bool close, bool pressed) {
    const int s = 29;
    QImage image = blank(s, s);
    QPainter p;
    begin(p, image);
    if (pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(close ? kPink : QColor(215, 215, 215));
        p.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), 5, 5);
    }
    p.setPen(QPen(pressed && close ? Qt::white : kGrey, 2, Qt::SolidLine, Qt::RoundCap));
    if (close) {
        p.drawLine(QPointF(9, 9), QPointF(20, 20));
        p.drawLine(QPointF(20, 9), QPointF(9, 20));
    } else {
        p.drawLine(QPointF(8.5, 15), QPointF(20.5, 15));
    }
    return image;
}

// The channel choice: a round radio mark; pressed is darker, checked is filled.
QImage channelButton(bool pressed, bool checked) {
    const int s = 20;
    QImage image = blank(s, s);
    QPainter p;
    begin(p, image);
    const QColor ring = checked ? kPink : QColor(160, 160, 160);
    p.setPen(QPen(pressed ? ring.darker(130) : ring, 1.6));
    p.setBrush(pressed ? QColor(235, 235, 235) : Qt::white);
    p.drawEllipse(QRectF(2, 2, 16, 16));
    if (checked) {
        p.setPen(Qt::NoPen);
        p.setBrush(kPink);
        p.drawEllipse(QRectF(6, 6, 8, 8));
    }
    return image;
}

// Paints the rounded 225x247 card that both page-4 pictures sit on.
void paintCard(QPainter& p, QLinearGradient fill, QColor from, QColor to) {
    fill.setColorAt(0, from);
    fill.setColorAt(1, to);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0, 0, 225, 247), 14, 14);
}

// Page 4, left: a parcel on a soft pink card.
QImage parcelCard() {
    QImage image = blank(225, 247);
    QPainter p;
    begin(p, image);
    paintCard(p, QLinearGradient(0, 0, 0, 247), QColor(255, 236, 243), QColor(255, 205, 224));
    drawParcel(p, QRectF(42, 40, 140, 150), QColor(230, 176, 120), QColor(246, 210, 160),
               QColor(200, 140, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QRectF(60, 205, 105, 14));
    return image;
}

// Page 4, right: a route of three stops from a dot to a pin.
QImage routeCard() {
    QImage image = blank(225, 247);
    QPainter p;
    begin(p, image);
    paintCard(p, QLinearGradient(0, 0, 225, 247), QColor(236, 244, 255), QColor(214, 230, 250));
    QPainterPath route;
    route.moveTo(40, 205);
    route.cubicTo(150, 200, 40, 120, 120, 110);
    route.cubicTo(190, 100, 130, 60, 165, 62);
    p.setPen(QPen(QColor(120, 150, 200), 4, Qt::DashLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(route);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 150, 200));
    p.drawEllipse(QPointF(40, 205), 9, 9);
    p.drawEllipse(QPointF(120, 110), 7, 7);
    QPainterPath pin;
    pin.moveTo(165, 70);
    pin.cubicTo(150, 50, 145, 40, 145, 32);
    pin.arcTo(QRectF(145, 12, 40, 40), 180, -180);
    pin.cubicTo(185, 40, 180, 50, 165, 70);
    p.setBrush(kPink);
    p.drawPath(pin);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(165, 32), 7, 7);
    return image;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-pictures <pictures-folder> <icons-folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int scale : {1, 2}) {
        gScale = scale;
        const QString suffix = scale == 1 ? QStringLiteral(".png") : QStringLiteral("@2x.png");
        const struct {
            const char* name;
            QImage image;
        } pictures[] = {
            {"logo", logo()},
            {"page_batch", batchIcon(30)},
            {"page_single", searchIcon(28)},
            {"page_watch", heartIcon(40)},
            {"page_about", channelIcon(25)},
            {"page_update", updateIcon(28)},
            {"close", titleButton(true, false)},
            {"close_pressed", titleButton(true, true)},
            {"minimise", titleButton(false, false)},
            {"minimise_pressed", titleButton(false, true)},
            {"channel", channelButton(false, false)},
            {"channel_pressed", channelButton(true, false)},
            {"channel_checked", channelButton(false, true)},
            {"about_parcel", parcelCard()},
            {"about_route", routeCard()},
        };
        for (const auto& picture : pictures) {
            const QString name = QString::fromLatin1(picture.name) + suffix;
            if (!picture.image.save(out.filePath(name), "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
                return 1;
            }
        }
    }
    // The shadow image is an alpha profile read pixel by pixel: one size.
    if (!shadowImage().save(out.filePath(QStringLiteral("shadow_a.png")), "PNG")) {
        std::fprintf(stderr, "cannot write shadow_a.png\n");
        return 1;
    }
    const QDir icons(QString::fromLocal8Bit(argv[2]));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString name = QStringLiteral("%1x%1/morvane-tracker.png").arg(size);
        if (!icons.mkpath(QStringLiteral("%1x%1").arg(size)) ||
            !appIcon(size).save(icons.filePath(name), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
