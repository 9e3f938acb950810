/*
 * A button painted from up to three pixmaps. While it is held down it shows the pressed look,
 * while checked the checked look, and otherwise the normal look. A missing look falls back to the
 * normal one, and the size hint is the normal picture's size.
 */
#include "ui/widgets/picture_button.h"

#include <QPainter>

#include "ui/common/pictures.h"

PictureButton::PictureButton(const QString& normal, const QString& pressed, const QString& checked,
                             QWidget* parent)
    : QAbstractButton(parent),
      normal_(picture(normal)),
      pressed_(picture(pressed)),
      checked_(checked.isEmpty() ? QPixmap() : picture(checked)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QSize PictureButton::sizeHint() const { return normal_.deviceIndependentSize().toSize(); }

void PictureButton::paintEvent(QPaintEvent*) {
    const QPixmap* look = &normal_;
    // Being held down wins over being checked, so a checked button that is pressed shows the
    // pressed picture.
    if (isDown() && !pressed_.isNull())
        look = &pressed_;
    else if (isChecked() && !checked_.isNull())
        look = &checked_;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The chosen picture is stretched over the whole widget rectangle with smooth scaling.
    painter.drawPixmap(rect(), *look);
}
