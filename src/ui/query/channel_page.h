// The 关于我们 page, which also holds the choice of query channel: three
// buttons and their captions that set the channel every query asks. Built
// when first shown, its pictures with it.
#pragma once

#include <QList>
#include <QWidget>

#include "tracking/single_query_controller.h"
#include "ui/widgets/picture_box.h"
#include "ui/widgets/picture_button.h"

class ChannelPage : public QWidget {
    Q_OBJECT
  public:
    ChannelPage(SingleQueryController& query, QWidget* parent);

    QList<QWidget*> tabOrder() const;

  private:
    void showChannel(ChannelId channel);

    SingleQueryController& query_;
    PictureButton* buttons_[3] = {};  // 查询通道_1 .. 3
};
