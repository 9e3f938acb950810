// Pieces the windows build their forms from.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>

// Gives a widget a filled background and a text colour through its palette.
void setColours(QWidget* widget, QColor background, QColor text = QColor(0, 0, 0));

// Returns a caption at its place. It shows its text as written: a step or a
// company name from a service must never be read as markup.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, QRect place,
                  const QFont& font);

// Returns one of the program's pink buttons at its place.
QPushButton* makeActionButton(QWidget* parent, const QString& name, const QString& text,
                              QRect place);
