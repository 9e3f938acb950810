// Soft drop shadows for frameless windows. Each shadow is a separate
// translucent, click-through, never-activated window owned by its target,
// laid around it by the shadow size on every side and kept in step with the
// target's moves, resizes, shows and hides through an event filter. A target
// that is maximised or minimised has no shadow, and neither has any target
// while no compositor blends translucent windows: without one the shadow's
// pixels would be shown opaque, as a hard black frame.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

// Returns true when translucent windows on the target's screen are blended
// with what lies below them: on X11 while a compositing manager owns the
// _NET_WM_CM_S<screen> selection; always on platforms that composite
// themselves; never on the offscreen and minimal platforms, which show no
// windows at all.
bool compositorRunning(const QWidget* target);

class ShadowWindow : public QWidget {
    Q_OBJECT
  public:
    ShadowWindow(QWidget* owner, QColor colour, int size);

    QColor colour() const { return colour_; }
    int shadowSize() const { return size_; }
    void setLook(QColor colour, int size);
    void setPicture(QImage picture);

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
