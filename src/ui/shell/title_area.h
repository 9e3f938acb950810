// The 70-pixel title area 图片框2: logo, title, the five page icons with the
// marker under the current one, and the close and minimise buttons. A left
// press on the area itself (not on an icon or button) drags the window.
#pragma once

#include <QLabel>
#include <QPoint>

#include "ui/widgets/picture_box.h"
#include "ui/widgets/picture_button.h"

class TitleArea : public QLabel {
    Q_OBJECT
  public:
    explicit TitleArea(QWidget* window);

    PictureBox* batchIcon;   // 图片框_批量查询
    PictureBox* singleIcon;  // 图片框_单个查询
    PictureBox* watchIcon;   // 图片框_特别关注
    PictureBox* aboutIcon;   // 图片框_关于我们
    PictureBox* updateIcon;  // 图片框_更新信息
    QLabel* marker;          // 图片框_滑块
    PictureButton* closeButton;
    PictureButton* minimiseButton;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void startWindowDrag(QMouseEvent* event);

    bool dragging_ = false;
    QPoint dragOffset_;
};
