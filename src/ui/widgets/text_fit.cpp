/*
 * Measures whether a label's plain, unwrapped text would be clipped by its contents rectangle less
 * its margins. Width is checked as text advance plus indent, height as the glyphs' tight ink box
 * at the line's position. growLabelsToText then grows each such label in a widget tree by that
 * shortfall, spreading the growth according to the label's alignment.
 */
#include "ui/widgets/text_fit.h"

#include <QFontMetrics>
#include <algorithm>

QSize missingRoom(const QLabel* label) {
    if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
        return {0, 0};
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
    // A negative indent counts as zero width.
    const int wide = metrics.horizontalAdvance(label->text()) + std::max(0, label->indent());
    // The ink decides, where the label puts its line: a line taller than
    // the label cuts nothing while the glyphs stay inside.
    const int lineTop = (label->alignment() & Qt::AlignTop)
                            ? room.top()
                            : room.top() + (room.height() - metrics.height()) / 2;
    const QRect ink =
        metrics.tightBoundingRect(label->text()).translated(0, lineTop + metrics.ascent());
    // The larger overshoot, above or below, is doubled because a vertically centred label grows by
    // half on each side. For example, ink 3 px above the room gives a missing height of 6: 3 up
    // and 3 down.
    const int over = std::max(room.top() - ink.top(), ink.bottom() - room.bottom());
    return {std::max(0, wide - room.width()), std::max(0, 2 * over)};
}

void growLabelsToText(QWidget* root) {
    QList<QLabel*> labels = root->findChildren<QLabel*>();
    // The root is checked too, so a single label can be passed on its own, as
    // TimelineList::setColumnTexts does.
    if (auto* self = qobject_cast<QLabel*>(root)) labels.prepend(self);
    for (QLabel* label : labels) {
        const QSize missing = missingRoom(label);
        if (missing.isNull()) continue;
        QRect place = label->geometry();
        const Qt::Alignment align = label->alignment();
        // For example, a missing width of 5 on a centred label moves its left edge 2 px left and
        // its right edge 3 px right.
        if (align & Qt::AlignHCenter)
            place.adjust(-missing.width() / 2, 0, missing.width() - missing.width() / 2, 0);
        else if (align & Qt::AlignRight)
            place.adjust(-missing.width(), 0, 0, 0);
        else
            place.adjust(0, 0, missing.width(), 0);
        // A top-aligned label grows only downward. Any other splits the growth, with the odd pixel
        // going to the bottom.
        if (align & Qt::AlignTop)
            place.adjust(0, 0, 0, missing.height());
        else
            place.adjust(0, -missing.height() / 2, 0, missing.height() - missing.height() / 2);
        label->setGeometry(place);
    }
}
