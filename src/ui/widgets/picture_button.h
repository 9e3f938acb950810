// A button drawn from pictures: its normal look, the look while held down and,
// when checkable, the look while checked (an empty path: none).
#pragma once

#include <QAbstractButton>
#include <QPixmap>

class PictureButton : public QAbstractButton {
    Q_OBJECT
  public:
    PictureButton(const QString& normal, const QString& pressed, const QString& checked,
                  QWidget* parent);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap normal_;
    QPixmap pressed_;
    QPixmap checked_;
};
