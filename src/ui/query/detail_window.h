// The detail window 运单详情: a frameless 592x772 window (shorter on a screen
// with less room; its list scrolls), not modal, closed by Esc too, with a
// summary line and one history as a scrollable timeline that can be shown
// newest or oldest first. The main window creates it on the first request
// and afterwards only hides and shows it.
//
// States: created -> ready (the first activation set up the timeline and
// filled it). While not ready, showing does nothing; once ready, every show
// refills the list from the steps and the summary the last request gave.
//
// The window keeps its own copy of the steps it shows: queries that run
// meanwhile (single, batch rows, tracking-pass rows) never change what 倒 序
// or a repaint shows, until the next request replaces them.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QString>
#include <QWidget>

#include "tracking/parcel_detail.h"

class TimelineList;
class WindowShadow;

class DetailWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 592;
    static constexpr int kHeight = 772;

    // `timeline` and `shadow` may be null.
    DetailWindow(TimelineList* timeline, WindowShadow* shadow, QWidget* owner);

    // Takes the steps, the summary line and the pickup of a request; shown
    // from the next refresh on.
    void setDetail(ParcelDetail detail);
    // Takes a request and shows it: a window on screen is refreshed, a
    // hidden (or new) one shown and activated.
    void showDetail(ParcelDetail detail);

    // Fills the list from the steps, scrolled to the top; the summary line is
    // written only for a history of at least two steps.
    void refreshDetail();
    // Reverses the steps and relabels the rows in place: the scroll position
    // and the summary line stay.
    void reverseDetail();
    // Hides the window; list, summary and scroll position stay.
    void closeDetail();

    bool ready() const { return ready_; }

    // Makes the window no larger than the available area of its screen
    // (its list shorter, scrolling as before) and centres it over the owner's
    // rectangle when one is given. Called on creation, before the list is
    // set up; the tests call it with a small screen.
    void fitInto(const QRect& available, const QRect& owner);

  protected:
    bool event(QEvent* event) override;
    // 复制取件码 and 复制派件员电话 of the steps shown.
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void buildForm();
    void setUpTimeline();

    TrackResult steps_;  // reversed in place by 倒 序
    PickupInfo pickup_;  // read from steps_ while they were newest first
    QString summary_;
    TimelineList* timeline_;
    bool ready_ = false;  // detailReady

    QLabel* summaryLabel_ = nullptr;   // 标签_简要
    QWidget* canvas_ = nullptr;        // 画板1
    QWidget* carrier_ = nullptr;       // 图片框列表载体
    QLabel* timeTemplate_ = nullptr;   // 标签列表时间
    QLabel* textTemplate_ = nullptr;   // 标签列表状态
    QScrollBar* scrollBar_ = nullptr;  // 纵向滚动条1
};
