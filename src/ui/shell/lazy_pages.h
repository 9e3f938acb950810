// The stack's pages, each made the first time it is asked for: until then
// a blank widget keeps its place, so the first frame builds only the page
// it shows.
#pragma once

#include <QList>
#include <QStackedWidget>
#include <functional>
#include <vector>

class LazyPages {
  public:
    struct Made {
        QWidget* page;
        QList<QWidget*> tabOrder;  // the order Tab visits its controls in
    };

    LazyPages(QStackedWidget* stack, int count, std::function<Made(int index)> make);

    // Makes the page at `index` unless it is made: its labels grown to their
    // texts and its controls fitted into the Tab order after the pages
    // before it.
    void build(int index);

  private:
    QStackedWidget* stack_;
    std::function<Made(int)> make_;
    std::vector<QList<QWidget*>> tabOrders_;  // of the pages made, by stack index
    std::vector<bool> built_;
};
