// The detail window 运单详情: a frameless 592x772 window, not modal, with a
// summary line and one history as a scrollable timeline that can be shown
// newest or oldest first. The main window creates it on the first request
// and afterwards only hides and shows it.
//
// States: created -> ready (the first activation set up the timeline and
// filled it). While not ready, showing does nothing; once ready, every show
// refills the list from the steps and the summary the owner prepared.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QString>
#include <QWidget>

#include "core/query_records.h"

class TimelineList;
class WindowShadow;

class DetailWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 592;
    static constexpr int kHeight = 772;

    // `steps` and `summary` belong to the owner and outlive the window: the
    // history shown (reversed in place by 倒 序) and the summary line the
    // last request prepared. `timeline` and `shadow` may be null.
    DetailWindow(TrackResult& steps, const QString& summary, TimelineList* timeline,
                 WindowShadow* shadow, QWidget* owner);

    // Fills the list from the steps, scrolled to the top; the summary line is
    // written only for a history of at least two steps.
    void refreshDetail();
    // Reverses the steps and relabels the rows in place: the scroll position
    // and the summary line stay.
    void reverseDetail();
    // Hides the window; list, summary and scroll position stay.
    void closeDetail();

    bool ready() const { return ready_; }

  protected:
    bool event(QEvent* event) override;

  private:
    void buildForm();
    void setUpTimeline();

    TrackResult& steps_;
    const QString& summary_;
    TimelineList* timeline_;
    bool ready_ = false;  // detailReady

    QLabel* summaryLabel_ = nullptr;   // 标签_简要
    QWidget* carrier_ = nullptr;       // 图片框列表载体
    QLabel* timeTemplate_ = nullptr;   // 标签列表时间
    QLabel* textTemplate_ = nullptr;   // 标签列表状态
    QScrollBar* scrollBar_ = nullptr;  // 纵向滚动条1
};
