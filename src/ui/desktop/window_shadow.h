// Soft drop shadows for frameless windows. Each shadow is a separate
// translucent, click-through, never-activated window owned by its target,
// laid around it by the shadow size on every side and kept in step with the
// target's moves, resizes, shows and hides through an event filter. A target
// that is maximised or minimised has no shadow, and neither has any target
// while no compositor blends translucent windows: without one the shadow's
// pixels would be shown opaque, as a hard black frame.
//
// A shadow is a bare QWindow, not a widget: it has no accessible object, so
// screen readers never meet it. On Wayland no shadow is shown at all: a
// client cannot place a window of its own, so a separate shadow would land
// wherever the compositor puts it.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRasterWindow>
#include <QWidget>
#include <functional>

// Returns true when a shadow window can be shown beside the target: on X11
// while a compositing manager owns the _NET_WM_CM_S<screen> selection, so
// translucent windows are blended with what lies below them; never on any
// other platform (Wayland places every window itself; offscreen and minimal
// show none).
bool compositorRunning(const QWidget* target);

class ShadowWindow : public QRasterWindow {
    Q_OBJECT
  public:
    // The shadow is deleted with its owner.
    ShadowWindow(QWidget* owner, QColor colour, int size);

    QColor colour() const { return colour_; }
    int shadowSize() const { return size_; }
    void setLook(QColor colour, int size);
    void setPicture(QImage picture);
    // Returns what the window shows.
    const QImage& picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor colour_;
    int size_;
    QImage picture_;
};

class WindowShadow : public QObject {
    Q_OBJECT
  public:
    // `blended` tells whether the target's shadow can be shown now; it is
    // asked on every update, so a compositor that starts or stops later is
    // followed from the target's next move, resize or show.
    explicit WindowShadow(std::function<bool(const QWidget*)> blended = compositorRunning)
        : blended_(std::move(blended)) {}

    // Returns true when a shadow is attached; a size of 0 or less detaches the
    // target's shadow and returns false. Attaching again only changes the look.
    bool attachShadow(QWidget* target, QColor colour, int size);

    // Shows, hides, places and repaints the target's shadow; `shown` replaces
    // the target's visibility when useShown is set. Without a compositor the
    // shadow is placed but stays hidden and unpainted.
    void updateShadow(QWidget* target, bool shown, bool useShown);

    // Returns the shadow picture for a W x H shadow window; null when W or H is 0.
    QImage paintShadow(QColor colour, int size, int width, int height);

    // Returns the target's shadow window, or null.
    ShadowWindow* shadowOf(const QWidget* target) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void detach(QWidget* target);

    std::function<bool(const QWidget*)> blended_;
    QHash<const QWidget*, QPointer<ShadowWindow>> shadows_;
    QImage imageA_;
};
