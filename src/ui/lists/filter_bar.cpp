/*
 * Builds the filter strip on a page: a title label, a combo box listing every filter, and a label
 * with the shown count. The box is kept in step with the proxy's filter through countsChanged, and
 * only a user's choice in the box reaches the caller's callback.
 */
#include "ui/lists/filter_bar.h"

#include <QLabel>
#include <QSignalBlocker>

#include "ui/common/fonts.h"

namespace {

// Above the list (y 46), level with the page's buttons (y 6 to 38), left of
// the leftmost one (x 690).
constexpr QRect kTitlePlace{10, 11, 36, 22};
// The box starts where the title ends, at x 46.
constexpr QRect kBoxPlace{46, 10, 96, 24};
constexpr QRect kCountPlace{152, 11, 200, 22};

}  // namespace

QComboBox* makeFilterBar(QWidget* page, ParcelListProxy& shown,
                         std::function<void(ParcelFilter)> choose) {
    auto* title = new QLabel(QStringLiteral("筛选"), page);
    title->setFont(uiFont(12));
    title->setGeometry(kTitlePlace);
    auto* box = new QComboBox(page);
    box->setObjectName(QStringLiteral("筛选"));
    box->setAccessibleName(QStringLiteral("筛选"));
    box->setFont(uiFont(12));
    box->setGeometry(kBoxPlace);
    title->setBuddy(box);
    // The items follow the enum's order up to Count, so an item's index is its filter's number.
    for (int f = 0; f < static_cast<int>(ParcelFilter::Count); ++f)
        box->addItem(filterText(static_cast<ParcelFilter>(f)));
    auto* count = new QLabel(page);
    count->setObjectName(QStringLiteral("显示数量"));
    count->setFont(uiFont(12));
    count->setGeometry(kCountPlace);

    const auto follow = [box, count, &shown] {
        // The blocker keeps setCurrentIndex from emitting currentIndexChanged, so following the
        // proxy never calls `choose` back.
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(static_cast<int>(shown.filter()));
        count->setText(shown.shownText());
        count->setAccessibleName(shown.shownText());
    };
    QObject::connect(&shown, &ParcelListProxy::countsChanged, box, follow);
    QObject::connect(box, &QComboBox::currentIndexChanged, box,
                     [choose = std::move(choose)](int chosen) {
                         // An index with no filter, such as -1 when the box is cleared, calls
                         // nothing.
                         if (const auto filter = filterOfNumber(chosen)) choose(*filter);
                     });
    // The box and count are set once here, before any counts change.
    follow();
    return box;
}
