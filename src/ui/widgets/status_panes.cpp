/*
 * Builds a status bar of sixteen labels laid side by side from a table of widths and start texts.
 * It finds them later by their object names, not by stored pointers. showWorkStatus writes the odd
 * panes from a WorkStatus, and countedStateOfPane maps a pane number back to a delivery state.
 * onPaneClicked puts one event filter on the chosen panes; the filter reports left-button releases
 * by the pane number kept in each label's "pane" property.
 */
#include "ui/widgets/status_panes.h"

#include <QLabel>
#include <QMouseEvent>

#include "tracking/status_messages.h"
#include "ui/common/fonts.h"

namespace {

struct PaneLook {
    int width;
    const char16_t* startText;
};

// The widths add up to 890 px, which makeStatusPanes then gives the bar as its width.
constexpr PaneLook kPanes[kStatusPaneCount] = {
    {50, u"状态"},   {70, u"待工作"}, {100, u"导入数量"}, {50, u""}, {70, u"现位置"}, {50, u""},
    {50, u"已签收"}, {50, u""},       {50, u"派送中"},    {50, u""}, {50, u"运输中"}, {50, u""},
    {50, u"异常件"}, {50, u""},       {50, u"待揽收"},    {50, u""},
};

constexpr int kStatusBarHeight = 20;

constexpr int kWorkPane = 1;
constexpr int kImportedPane = 3;
constexpr int kReachedPane = 5;
constexpr int kFirstCountPane = 7;

QString countText(std::optional<std::size_t> count) {
    // A missing value gives an empty pane, not "0".
    return count ? QString::number(*count) : QString();
}

QString paneName(int pane) { return QStringLiteral("状态条1_%1").arg(pane); }

QLabel* pane(const QWidget* bar, int index) {
    // An out-of-range index returns null before any name lookup. In range, the label is found by
    // the name makeStatusPanes gave it.
    if (index < 0 || index >= kStatusPaneCount) return nullptr;
    return bar->findChild<QLabel*>(paneName(index));
}

class PaneClicks : public QObject {
  public:
    PaneClicks(QObject* parent, std::function<void(int)> clicked)
        : QObject(parent), clicked_(std::move(clicked)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            clicked_(watched->property("pane").toInt());
        // Returning false lets the label still receive the release after the callback has run.
        return false;
    }

  private:
    std::function<void(int)> clicked_;
};

}  // namespace

QWidget* makeStatusPanes(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("状态条1"));
    bar->setAutoFillBackground(true);
    QPalette look = bar->palette();
    look.setColor(QPalette::Window, QColor(240, 240, 240));
    bar->setPalette(look);
    int left = 0;
    for (int i = 0; i < kStatusPaneCount; ++i) {
        auto* label = new QLabel(QString::fromUtf16(kPanes[i].startText), bar);
        label->setObjectName(paneName(i));
        label->setGeometry(left, 0, kPanes[i].width, kStatusBarHeight);
        // Every pane gets the same 12-point UI font and a 3 px text indent.
        label->setFont(uiFont(12));
        label->setIndent(3);
        left += kPanes[i].width;
    }
    // The bar is sized to the sum of the pane widths, 890 by 20 px, not to its parent.
    bar->resize(left, kStatusBarHeight);
    return bar;
}

QString statusPaneText(const QWidget* bar, int index) {
    const QLabel* label = pane(bar, index);
    return label ? label->text() : QString();
}

void setStatusPaneText(QWidget* bar, int index, const QString& text) {
    if (QLabel* label = pane(bar, index)) label->setText(text);
}

void showWorkStatus(QWidget* bar, const WorkStatus& status) {
    setStatusPaneText(bar, kWorkPane, workStateText(status.work));
    setStatusPaneText(bar, kImportedPane, countText(status.imported));
    setStatusPaneText(bar, kReachedPane, countText(status.reached));
    // The first counted state goes to pane 7, the next to 9, and so on in steps of two. When
    // status.counts is empty every count pane is cleared.
    int pane = kFirstCountPane;
    for (const DeliveryState state : kCountedStates) {
        setStatusPaneText(
            bar, pane,
            countText(status.counts ? std::optional(status.counts->count(state)) : std::nullopt));
        pane += 2;
    }
}

std::optional<DeliveryState> countedStateOfPane(int pane) {
    // For example, pane 7 gives (7 - 6) / 2 = 0, the first state; its label pane 6 also gives 0,
    // and pane 9 gives 1. Pane 5 would also give 0 through truncating division, so the lower test
    // rejects it. An index past kCountedStates gives nullopt.
    const int counted = (pane - (kFirstCountPane - 1)) / 2;
    if (pane < kFirstCountPane - 1 || counted >= static_cast<int>(std::size(kCountedStates)))
        return std::nullopt;
    return kCountedStates[static_cast<std::size_t>(counted)];
}

void onPaneClicked(QWidget* bar, std::initializer_list<int> panes,
                   std::function<void(int pane)> clicked) {
    // The filter is parented to the bar and so lives as long as it. Each call adds another filter,
    // and indexes with no pane are skipped.
    auto* clicks = new PaneClicks(bar, std::move(clicked));
    for (const int index : panes) {
        QLabel* label = pane(bar, index);
        if (!label) continue;
        label->setProperty("pane", index);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(clicks);
    }
}
