// The 运单详情 page: the waybill box, 查快递, the summary line, the timeline
// of the steps and the watch indicator beside it. It shows a
// SingleQueryController and words its messages.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QWidget>

#include "tracking/message_presenter.h"
#include "tracking/single_query_controller.h"
#include "ui/widgets/picture_box.h"

class TimelineList;

class QueryPage : public QWidget {
    Q_OBJECT
  public:
    // `timeline` may be null (no steps are drawn).
    QueryPage(SingleQueryController& query, MessagePresenter& presenter, TimelineList* timeline,
              QWidget* parent);

    void runQuery();
    // The watch indicator describes the number in the box from now on.
    void lookUpWatched();
    void toggleWatch();

    QList<QWidget*> tabOrder() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildForm();
    void showWatched(bool watched);
    void showOutcome(const SingleQueryOutcome& outcome, const QString& typedNumber);
    void showFailure(const std::string& message);

    SingleQueryController& query_;
    MessagePresenter& presenter_;
    TimelineList* timeline_;
    QLineEdit* waybillEdit_ = nullptr;      // 编辑框_运单号
    QPushButton* queryButton_ = nullptr;    // 超级按钮_单个查询
    QLabel* summaryLabel_ = nullptr;        // 标签_单个查询_简要
    QWidget* carrier_ = nullptr;            // 图片框列表载体
    QLabel* timeTemplate_ = nullptr;        // 标签列表时间1
    QLabel* textTemplate_ = nullptr;        // 标签列表状态
    PictureBox* indicatorBox_ = nullptr;    // 图片框3
    PictureBox* indicatorLabel_ = nullptr;  // 标签_特别关注
};
