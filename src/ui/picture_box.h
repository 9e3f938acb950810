// A label that reports a left mouse press: the page icons, the watch toggle,
// the channel labels.
#pragma once

#include <QLabel>

class PictureBox : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  signals:
    void leftPressed();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
};
