/*
 * Makes each stacked page on first request: the constructor fills the stack with blank
 * placeholders, and build swaps one for the page make_ returns and chains its Tab order after the
 * nearest earlier made page.
 */
#include "ui/shell/lazy_pages.h"

#include "ui/widgets/text_fit.h"

LazyPages::LazyPages(QStackedWidget* stack, int count, std::function<Made(int index)> make)
    : stack_(stack),
      make_(std::move(make)),
      tabOrders_(static_cast<std::size_t>(count)),
      built_(static_cast<std::size_t>(count), false) {
    for (int i = 0; i < count; ++i) stack_->addWidget(new QWidget(stack_));
}

void LazyPages::build(int index) {
    const auto slot = static_cast<std::size_t>(index);
    // Set before make_ runs, so a build of the same index from inside make_ returns at once.
    if (built_[slot]) return;
    built_[slot] = true;
    QWidget* standIn = stack_->widget(index);
    const Made made = make_(index);
    // Inserting at index pushes the placeholder to index+1, so removing it leaves the page at
    // index.
    stack_->insertWidget(index, made.page);
    stack_->removeWidget(standIn);
    delete standIn;
    growLabelsToText(made.page);

    // The controls of whichever page is shown, the pages in stack order
    // whenever they were made; Tab skips hidden ones.
    const QList<QWidget*>& order = tabOrders_[slot] = made.tabOrder;
    if (order.isEmpty()) return;
    // Counts down from slot-1 to 0; for slot 0 the test fails at once, without wrapping.
    for (std::size_t before = slot; before-- > 0;)
        if (!tabOrders_[before].isEmpty()) {
            QWidget::setTabOrder(tabOrders_[before].last(), order.first());
            break;
        }
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}
