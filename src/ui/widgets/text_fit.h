// Captions that fit their text in whatever CJK font the machine has. The
// forms give each label a size made for 微软雅黑; a stand-in font may run
// wider or taller. A label whose text would be cut grows just enough, about
// its text's place (left-aligned text to the right, centred text both
// ways), so the text stays where it was; a label that fits keeps its size.
#pragma once

#include <QLabel>
#include <QSize>

// Returns how much room the label's text needs beyond its current size:
// (0, 0) when it fits. Word-wrapped, empty and picture labels need none.
QSize missingRoom(const QLabel* label);

// Grows every label under `root` (root included) whose text would be cut.
void growLabelsToText(QWidget* root);
