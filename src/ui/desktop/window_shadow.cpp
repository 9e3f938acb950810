/*
 * Draws and keeps soft drop shadows around frameless X11 windows, each as its own translucent,
 * click-through window sized to the target plus the shadow size on every side. WindowShadow keeps
 * a map from each target to its ShadowWindow and watches the target through an event filter. On a
 * move, resize, state change, show or hide it runs updateShadow, which hides, places or repaints
 * the shadow. A picture is painted either from a stored nine-slice image or as antialiased rings,
 * then masked to the outer band so the target's own area never lies under the shadow. Whether a
 * compositor blends translucent windows is asked again on every update through the injected
 * callback.
 */
#include "ui/desktop/window_shadow.h"

#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "ui/common/pictures.h"

namespace {

// Image A is drawn for a black shadow of this size; every other look is
// drawn as rings.
constexpr int kImageShadowSize = 5;

// Returns the corner margin of a nine-slice drawing of an image.
int sliceMargin(const QImage& image) {
    // Both sides must pass a threshold: a 100x60 image fails the first test and passes the second,
    // so its margin is 10.
    if (image.width() > 80 && image.height() > 80) return 20;
    if (image.width() > 50 && image.height() > 50) return 10;
    return 5;
}

// Draws the image into (0, 0, W, H): corners unscaled, edges and centre
// stretched, without smoothing so that the edge profile stays exact.
void drawNineSlice(QPainter& p, const QImage& image, int width, int height) {
    // With m 20 and a 400x300 window, cw is 360 and ch is 260; sw and sh are the image's own
    // middle spans, which are stretched to them.
    const int m = sliceMargin(image);
    const int iw = image.width(), ih = image.height();
    const int cw = width - 2 * m, ch = height - 2 * m;
    const int sw = iw - 2 * m, sh = ih - 2 * m;
    p.drawImage(QRect(0, 0, m, m), image, QRect(0, 0, m, m));
    p.drawImage(QRect(width - m, 0, m, m), image, QRect(iw - m, 0, m, m));
    p.drawImage(QRect(0, height - m, m, m), image, QRect(0, ih - m, m, m));
    p.drawImage(QRect(width - m, height - m, m, m), image, QRect(iw - m, ih - m, m, m));
    // When the window is no wider than two margins, the edge strips have no room, so only the
    // corners are drawn.
    if (cw > 0) {
        p.drawImage(QRect(m, 0, cw, m), image, QRect(m, 0, sw, m));
        p.drawImage(QRect(m, height - m, cw, m), image, QRect(m, ih - m, sw, m));
    }
    if (ch > 0) {
        p.drawImage(QRect(0, m, m, ch), image, QRect(0, m, m, sh));
        p.drawImage(QRect(width - m, m, m, ch), image, QRect(iw - m, m, m, sh));
    }
    if (cw > 0 && ch > 0) p.drawImage(QRect(m, m, cw, ch), image, QRect(m, m, sw, sh));
}

// Draws `size` rounded rings, the outermost the faintest, outside the
// target's rectangle.
void drawRings(QPainter& p, QColor colour, int size, int width, int height) {
    // The alpha rises by step per ring inward: size 5 gives step 20 and alphas 20 to 100, while
    // size 10 gives step 15 and alphas 15 to 150.
    const int step = (size <= 8 ? 100 : 150) / size;
    // The clip removes the inner rectangle that the target covers, so no ring pixel falls on the
    // target.
    QRegion outside(0, 0, width, height);
    outside -= QRegion(size, size, width - 2 * size, height - 2 * size);
    p.setClipRegion(outside);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= size; ++i) {
        QColor ring = colour;
        // The clamp keeps the alpha at 255 or less when step times i goes above it.
        ring.setAlpha(std::min(255, step * i));
        p.setPen(QPen(ring, 1));
        // Ring i is inset by i - 1 pixels, so ring 1 runs along the picture's outer edge and ring
        // `size` runs just outside the target.
        p.drawRoundedRect(QRectF(i - 1, i - 1, width - 2 * i + 1, height - 2 * i + 1), 4, 4);
    }
}

// XCB replies are malloc-allocated, so std::free is the deleter that releases them.
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// Returns the number of the X screen whose root holds `window`; -1 when the
// server does not answer.
int x11ScreenOf(xcb_connection_t* connection, xcb_window_t window) {
    // The geometry reply carries the root window; that root is then matched against each screen's
    // root to find the screen number.
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
        &std::free);
    if (!geometry) return -1;
    int number = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it), ++number) {
        if (it.data->root == geometry->root) return number;
    }
    return -1;
}

// Returns true when some client owns the compositing-manager selection of
// the X screen that holds `window`.
bool x11CompositorRunning(xcb_connection_t* connection, xcb_window_t window) {
    const int screen = x11ScreenOf(connection, window);
    if (screen < 0) return false;
    // Screen 0 gives the selection name _NET_WM_CM_S0.
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    // The only_if_exists flag 0 asks the server to create the atom when it is not yet known.
    XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
            nullptr),
        &std::free);
    if (!atom) return false;
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    // A selection with no owner means no compositing manager is running on that screen.
    return owner && owner->owner != XCB_NONE;
}

}  // namespace

bool compositorRunning(const QWidget* target) {
    const QString platform = QGuiApplication::platformName();
    // Every non-X11 platform answers false before any native interface is asked for.
    if (platform != QLatin1String("xcb")) return false;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !target) return false;
    return x11CompositorRunning(x11->connection(), static_cast<xcb_window_t>(target->winId()));
}

ShadowWindow::ShadowWindow(QWidget* owner, QColor colour, int size) : colour_(colour), size_(size) {
    // The cast picks QObject::setParent, so the shadow becomes an object child of the widget and
    // is deleted with it.
    static_cast<QObject*>(this)->setParent(owner);
    // Input passes through to what lies below, and the window never takes focus or gets a shadow
    // of its own from the platform.
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
             Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    QSurfaceFormat translucent = format();
    // An 8-bit alpha buffer lets the shadow's partly transparent pixels blend with what lies below
    // it.
    translucent.setAlphaBufferSize(8);
    setFormat(translucent);
    // What QWidget's WA_ShowWithoutActivating sets on its window.
    setProperty("_q_showWithoutActivating", true);
}

// Only the stored look changes; the picture stays as it is until the next updateShadow paints a
// new one.
void ShadowWindow::setLook(QColor colour, int size) {
    colour_ = colour;
    size_ = size;
}

// The mask keeps the window off the target's area, so the target stays
// visible also where no compositor blends the translucent middle.
void ShadowWindow::setPicture(QImage picture) {
    picture_ = std::move(picture);
    // For a 410x310 picture and size 5, the mask is the 5-pixel band along the edges. The band
    // uses the current size_, so setLook must come before this call.
    QRegion band(0, 0, picture_.width(), picture_.height());
    band -= QRegion(size_, size_, picture_.width() - 2 * size_, picture_.height() - 2 * size_);
    setMask(band);
    update();
}

void ShadowWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Source mode makes the transparent fill replace the old pixels instead of blending over them,
    // so no earlier picture shows through.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(QPoint(), size()), Qt::transparent);
    p.drawImage(0, 0, picture_);
}

bool WindowShadow::attachShadow(QWidget* target, QColor colour, int size) {
    if (!target) return false;
    // A size of 0 or less goes through detach even when the target has no shadow yet.
    if (size <= 0) {
        detach(target);
        return false;
    }
    ShadowWindow* shadow = shadowOf(target);
    // The first attach creates the window and hooks the filter. The destroyed connection takes the
    // target's key out of the map when the target goes.
    if (!shadow) {
        shadow = new ShadowWindow(target, colour, size);
        shadows_.insert(target, shadow);
        target->installEventFilter(this);
        connect(target, &QObject::destroyed, this, [this, target] { shadows_.remove(target); });
    }
    shadow->setLook(colour, size);
    // With useShown false, the target's own isVisible decides whether the shadow shows.
    updateShadow(target, false, false);
    return true;
}

void WindowShadow::updateShadow(QWidget* target, bool shown, bool useShown) {
    ShadowWindow* shadow = shadowOf(target);
    if (!shadow) return;
    const bool visible = useShown ? shown : target->isVisible();
    // A maximised or minimised target loses its shadow before any geometry work.
    if (!visible || (target->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) {
        shadow->hide();
        return;
    }
    // Stacked above its target, as a window owned by it.
    if (QWindow* handle = target->windowHandle()) shadow->setTransientParent(handle);
    const QRect outer = target->frameGeometry();
    // An empty frame leaves the shadow as it was, neither moved nor hidden.
    if (outer.width() == 0 || outer.height() == 0) return;
    const int s = shadow->shadowSize();
    // A 400x300 target at (100, 100) with size 5 gives a shadow at (95, 95), 410x310.
    shadow->setGeometry(outer.x() - s, outer.y() - s, outer.width() + 2 * s,
                        outer.height() + 2 * s);
    // The shadow is placed before this test, so it is already in position when a compositor starts
    // later.
    if (!blended_(target)) {
        shadow->hide();
        return;
    }
    shadow->setPicture(paintShadow(shadow->colour(), s, shadow->width(), shadow->height()));
    if (!shadow->isVisible()) shadow->show();
}

QImage WindowShadow::paintShadow(QColor colour, int size, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    // Only the RGB values are compared, so black at any alpha with size 5 uses the image.
    if (size == kImageShadowSize && colour.rgb() == QColor(Qt::black).rgb()) {
        // The image is read and converted once, on first use, and then kept for later pictures.
        if (imageA_.isNull())
            imageA_ = readPicture(QStringLiteral(":/pictures/shadow_a.png"))
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        drawNineSlice(p, imageA_, width, height);
    } else {
        drawRings(p, colour, size, width, height);
    }
    return picture;
}

ShadowWindow* WindowShadow::shadowOf(const QWidget* target) const {
    // The QPointer yields null once the shadow window has been deleted, and value() gives a null
    // pointer when the target is absent.
    return shadows_.value(target).data();
}

bool WindowShadow::eventFilter(QObject* watched, QEvent* event) {
    auto* target = qobject_cast<QWidget*>(watched);
    // Only top-level widgets drive their shadow.
    if (target && target->isWindow()) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowStateChange:
                updateShadow(target, false, false);
                break;
            case QEvent::Show:
                // On Show and Hide the state is passed in explicitly, not read from the target's
                // isVisible.
                updateShadow(target, true, true);
                break;
            case QEvent::Hide:
                updateShadow(target, false, true);
                break;
            default:
                break;
        }
    }
    // The base call never consumes the event, so the target still handles it.
    return QObject::eventFilter(watched, event);
}

void WindowShadow::detach(QWidget* target) {
    ShadowWindow* shadow = shadowOf(target);
    // The target is taken out of the map and unhooked before the window is deleted.
    shadows_.remove(target);
    target->removeEventFilter(this);
    delete shadow;
}
