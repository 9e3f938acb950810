/*
 * Small helpers the forms use to colour widgets and to make labels and pink action buttons at
 * fixed places.
 */
#include "ui/widgets/form_parts.h"

#include "ui/common/fonts.h"

void setColours(QWidget* widget, QColor background, QColor text) {
    QPalette look = widget->palette();
    look.setColor(QPalette::Window, background);
    look.setColor(QPalette::WindowText, text);
    widget->setPalette(look);
    // Without auto-fill the Window colour would not be painted behind the widget.
    widget->setAutoFillBackground(true);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, QRect place,
                  const QFont& font) {
    auto* label = new QLabel(parent);
    // Plain text, so a text containing markup is shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setFont(font);
    return label;
}

QPushButton* makeActionButton(QWidget* parent, const QString& name, const QString& text,
                              QRect place) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    button->setFont(uiFont(13));
    button->setCursor(Qt::PointingHandCursor);
    // The style sheet sets the look over the palette: white text on pink, lighter on hover, darker
    // when pressed, grey when disabled.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: rgb(255,80,128); border: none; "
                       "border-radius: 4px; }"
                       "QPushButton:hover { background: rgb(255,110,150); }"
                       "QPushButton:pressed { background: rgb(225,60,105); }"
                       "QPushButton:disabled { background: rgb(200,200,200); }"));
    return button;
}
