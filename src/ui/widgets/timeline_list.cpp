/*
 * Lays history rows out as copies of template labels on a carrier widget, scrolled by moving the
 * carrier vertically within its parent. attachCarrier, addTemplate, completeTemplates and build
 * must come in that order; attachScrollBar may come before or after build. appendRows makes copies
 * as they are first needed and reuses them after clearRows, and setColumnTexts writes one
 * template's column. The wheel filter, scrollByWheel and onScrollBarMoved move the carrier, while
 * clampScroll and syncScrollBar keep it and the bar consistent.
 */
#include "ui/widgets/timeline_list.h"

#include <QWheelEvent>
#include <algorithm>

#include "tracking/gbk_qstring.h"
#include "ui/widgets/text_fit.h"

void TimelineList::attachCarrier(QWidget* carrier, bool keepTemplateVisibility) {
    // A second carrier or a null one is ignored. The carrier's starting top, width and height
    // become the bounds that scrolling and height resets return to.
    if (carrier_ || !carrier) return;
    carrier_ = carrier;
    keepTemplateVisibility_ = keepTemplateVisibility;
    carrierTop0_ = carrier->y();
    carrierWidth0_ = carrier->width();
    carrierHeight0_ = carrier->height();
    carrier->installEventFilter(this);
}

void TimelineList::addTemplate(QLabel* label) {
    if (!label || templatesComplete_ || findTemplate(label)) return;
    // Visibility is read before the label is hidden, so that with keepTemplateVisibility only
    // copies of templates that were shown appear.
    const bool visible = !label->isHidden();
    label->hide();
    templates_.push_back(
        {label, label->y(), label->x(), label->height(), label->width(), visible, {}});
}

void TimelineList::completeTemplates(int columns) {
    if (!carrier_ || templatesComplete_) return;
    // The wheel step is set before the empty check. Without templates completeTemplates never
    // finishes, and build stays refused.
    if (wheelStep_ == 0) wheelStep_ = kWheelStep;
    if (templates_.empty()) return;
    // The row box is the union of the template rectangles. For example, templates at (10,5) 80x20
    // and (100,5) 200x30 give rowLeft 10, rowTop 5, rowWidth 290 and rowHeight 30.
    int top = templates_[0].top, left = templates_[0].left, right = 0, bottom = 0;
    for (const Template& t : templates_) {
        top = std::min(top, t.top);
        left = std::min(left, t.left);
        right = std::max(right, t.left + t.width);
        bottom = std::max(bottom, t.top + t.height);
    }
    rowTop_ = top;
    rowLeft_ = left;
    rowWidth_ = right - left;
    rowHeight_ = bottom - top;
    columns_ = columns > 0 ? columns : 1;
    templatesComplete_ = true;
}

void TimelineList::build(int initialRows, int verticalGap, int horizontalGap) {
    if (initialRows < 0 || !templatesComplete_ || !carrier_ || built_) return;
    // Too many columns for the carrier's starting width are cut down, never below one. For
    // example, left 10, width 290, gap 10 and 3 columns need 910 px; a 600 px carrier allows (600
    // - 10) / 300 = 1 column.
    if (rowLeft_ + (rowWidth_ + horizontalGap) * columns_ > carrierWidth0_)
        columns_ = std::max(1, (carrierWidth0_ - rowLeft_) / (rowWidth_ + horizontalGap));
    // For example, rowTop 5, gap 10 and rowHeight 30 give (32627 - 5) / 40 = 815 lines.
    capacityLines_ = (kCoordinateLimit - rowTop_) / (verticalGap + rowHeight_);
    verticalGap_ = verticalGap;
    horizontalGap_ = horizontalGap;
    built_ = true;
    // The gaps are stored before appendRows runs because it reads them.
    appendRows(initialRows);
    fitCarrierHeight();
    clampScroll();
    syncScrollBar();
}

void TimelineList::attachScrollBar(QScrollBar* bar, int viewportHeight) {
    if (!carrier_ || viewportHeight < 0 || !bar) return;
    scrollBar_ = bar;
    // A viewport height of 0 means the carrier's starting height.
    viewportHeight_ = viewportHeight == 0 ? carrierHeight0_ : viewportHeight;
    if (built_) syncScrollBar();
}

void TimelineList::clearRows() {
    if (!built_ || !carrier_) return;
    // Only the first rowCount copies can be shown; pooled copies past them are already hidden.
    for (const Template& t : templates_)
        for (int k = 0; k < rowCount_ && k < static_cast<int>(t.copies.size()); ++k)
            resetCopy(t, t.copies[static_cast<std::size_t>(k)]);
    rowCount_ = 0;
    // Going back to the starting height and top also resets the scroll to the top.
    carrier_->resize(carrier_->width(), carrierHeight0_);
    carrier_->move(carrier_->x(), carrierTop0_);
    carrier_->update();
    syncScrollBar();
}

void TimelineList::addRows(int n) {
    if (n < 0 || !built_ || !carrier_) return;
    appendRows(n);
    fitCarrierHeight();
    clampScroll();
    carrier_->update();
    syncScrollBar();
}

// Places rows rowCount+1 .. rowCount+n, stopping at the capacity.
void TimelineList::appendRows(int n) {
    const int pitchY = rowHeight_ + verticalGap_;
    const int pitchX = rowWidth_ + horizontalGap_;
    int added = 0;
    for (int k = 1; k <= n; ++k) {
        const int r = rowCount_ + k;
        const int line = (r - 1) / columns_;
        const int column = (r - 1) % columns_;
        // The loop stops at the first row past capacity, so rowCount counts only rows placed and a
        // request for too many silently places fewer.
        if (line + 1 > capacityLines_) break;
        for (Template& t : templates_) {
            QLabel* copy;
            if (static_cast<int>(t.copies.size()) >= r) {
                copy = t.copies[static_cast<std::size_t>(r - 1)];
            } else {
                copy = makeCopy(t);
                t.copies.push_back(copy);
            }
            copy->move(t.left + column * pitchX, t.top + line * pitchY);
            // With keepTemplateVisibility, copies of templates that were hidden when added stay
            // hidden.
            if (!keepTemplateVisibility_ || t.visible) copy->show();
        }
        ++added;
    }
    rowCount_ += added;
}

void TimelineList::setColumnTexts(const QLabel* templateLabel, int firstRow,
                                  const QStringList& texts) {
    const Template* t = findTemplate(templateLabel);
    // firstRow is an offset, so rows firstRow+1 onward are written. Writing stops at the first row
    // without a copy, dropping the remaining texts.
    if (firstRow < 0 || firstRow > capacityLines_ * columns_ || !built_ || !t) return;
    for (int i = 1; i <= texts.size(); ++i) {
        const int row = firstRow + i;
        if (row > static_cast<int>(t->copies.size())) return;
        QLabel* copy = t->copies[static_cast<std::size_t>(row - 1)];
        // Back to its template's size, then as wide as a font that runs
        // wider than the form's needs for this text (ui/text_fit.h); its
        // left edge stays in line with the row's other labels.
        const int line = (row - 1) / columns_, column = (row - 1) % columns_;
        const QPoint home(t->left + column * (rowWidth_ + horizontalGap_),
                          t->top + line * (rowHeight_ + verticalGap_));
        // Each write starts from the template size, so a copy grown for a longer earlier text
        // shrinks back.
        copy->setGeometry(QRect(home, QSize(t->width, t->height)));
        copy->setText(texts[i - 1]);
        growLabelsToText(copy);
        // growLabelsToText may move a centred or right-aligned copy's left edge; this restores x
        // but keeps any vertical growth.
        copy->move(home.x(), copy->y());
    }
}

void TimelineList::onScrollBarMoved() {
    // While the carrier fits in the viewport, bar moves are ignored.
    if (!scrollBar_ || !carrier_ || carrier_->height() <= viewportHeight_) return;
    carrier_->move(carrier_->x(), carrierTop0_ - scrollBar_->value());
    carrier_->update();
}

void TimelineList::scrollByWheel(int direction) {
    if (!carrier_) return;
    // This is the top at which the carrier's bottom meets its starting bottom. For example, top
    // 100, starting height 300 and height 800 allow tops from -400 to 100. A positive direction
    // moves the carrier down toward its starting top.
    const int topMin = carrierTop0_ + carrierHeight0_ - carrier_->height();
    const int top = std::clamp(carrier_->y() + direction * wheelStep_,
                               std::min(topMin, carrierTop0_), carrierTop0_);
    carrier_->move(carrier_->x(), top);
    carrier_->update();
    syncScrollBar();
}

QLabel* TimelineList::rowLabel(const QLabel* templateLabel, int row) const {
    const Template* t = findTemplate(templateLabel);
    if (!t || row < 1 || row > static_cast<int>(t->copies.size())) return nullptr;
    return t->copies[static_cast<std::size_t>(row - 1)];
}

bool TimelineList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == carrier_ && event->type() == QEvent::Wheel) {
        // A gesture's begin and end arrive as wheel events without a turn;
        // only a turn scrolls.
        const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
        // Only the sign is used, vertical before horizontal, so each turning event scrolls one
        // wheel step whatever its size.
        const int turn = delta.y() != 0 ? delta.y() : delta.x();
        if (turn != 0) scrollByWheel(turn > 0 ? 1 : -1);
    }
    // The wheel event is not consumed, so the carrier still receives it.
    return QObject::eventFilter(watched, event);
}

TimelineList::Template* TimelineList::findTemplate(const QLabel* label) {
    auto it = std::find_if(templates_.begin(), templates_.end(),
                           [label](const Template& t) { return t.label == label; });
    return it == templates_.end() ? nullptr : &*it;
}

const TimelineList::Template* TimelineList::findTemplate(const QLabel* label) const {
    return const_cast<TimelineList*>(this)->findTemplate(label);
}

// Returns a hidden label on the carrier with every property of the template.
QLabel* TimelineList::makeCopy(const Template& t) const {
    // Parented to the carrier, the copy moves and clips with it and is deleted with it.
    auto* copy = new QLabel(carrier_);
    const QLabel* from = t.label;
    copy->setObjectName(from->objectName());
    copy->setFont(from->font());
    copy->setPalette(from->palette());
    copy->setAutoFillBackground(from->autoFillBackground());
    copy->setStyleSheet(from->styleSheet());
    copy->setAlignment(from->alignment());
    copy->setWordWrap(from->wordWrap());
    copy->setTextFormat(from->textFormat());
    copy->setMargin(from->margin());
    copy->setIndent(from->indent());
    copy->setFrameStyle(from->frameStyle());
    copy->setCursor(from->cursor());
    // resetCopy hides the copy and gives it the template's size and text.
    resetCopy(t, copy);
    return copy;
}

void TimelineList::resetCopy(const Template& t, QLabel* copy) const {
    copy->hide();
    copy->resize(t.width, t.height);
    copy->setText(t.label->text());
}

void TimelineList::fitCarrierHeight() {
    // Lines are rounded up: 5 rows in 2 columns need 3. There is at least one line, and the height
    // never drops below the starting height.
    const int lines = std::max(1, (rowCount_ + columns_ - 1) / columns_);
    const int height = std::max(carrierHeight0_, rowTop_ + lines * (rowHeight_ + verticalGap_));
    carrier_->resize(carrier_->width(), height);
}

void TimelineList::clampScroll() {
    // After a resize this pulls the carrier back within invariant 3, so its bottom never rises
    // above the starting bottom.
    const int topMin = carrierTop0_ + carrierHeight0_ - carrier_->height();
    const int top = std::clamp(carrier_->y(), std::min(topMin, carrierTop0_), carrierTop0_);
    if (top != carrier_->y()) carrier_->move(carrier_->x(), top);
}

void TimelineList::syncScrollBar() {
    if (!scrollBar_ || !carrier_) return;
    const int height = carrier_->height();
    // While the carrier is shorter than the viewport or still at its starting height, the bar is
    // disabled with maximum and value 1.
    if (height < viewportHeight_ || height == carrierHeight0_) {
        scrollBar_->setMaximum(1);
        scrollBar_->setValue(1);
        scrollBar_->setEnabled(false);
        return;
    }
    scrollBar_->setEnabled(true);
    scrollBar_->setMaximum(height - viewportHeight_);
    // The value is how far the carrier has moved up from its starting top, the inverse of
    // onScrollBarMoved's top = top0 - value.
    scrollBar_->setValue(carrierTop0_ - carrier_->y());
}

void showHistory(TimelineList& list, const QLabel* timeTemplate, const QLabel* textTemplate,
                 const std::vector<std::string>& times, const std::vector<std::string>& contexts) {
    // Clearing puts the carrier back at its top, which is how the list ends up at its top.
    if (list.rowCount() > 0) list.clearRows();
    list.addRows(static_cast<int>(times.size()));
    QStringList timeTexts, contextTexts;
    for (const std::string& t : times) timeTexts << fromGbk(t);
    for (const std::string& c : contexts) contextTexts << fromGbk(c);
    // Both columns are written from row 1.
    list.setColumnTexts(timeTemplate, 0, timeTexts);
    list.setColumnTexts(textTemplate, 0, contextTexts);
}
