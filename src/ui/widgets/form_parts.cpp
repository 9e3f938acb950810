#include "ui/widgets/form_parts.h"

void setColours(QWidget* widget, QColor background, QColor text) {
    QPalette look = widget->palette();
    look.setColor(QPalette::Window, background);
    look.setColor(QPalette::WindowText, text);
    widget->setPalette(look);
    widget->setAutoFillBackground(true);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, QRect place,
                  const QFont& font) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setFont(font);
    return label;
}
