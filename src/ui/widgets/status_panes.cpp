#include "ui/widgets/status_panes.h"

#include <QLabel>
#include <QMouseEvent>

#include "tracking/gbk_qstring.h"
#include "ui/common/fonts.h"

namespace {

struct PaneLook {
    int width;
    const char16_t* startText;
};

constexpr PaneLook kPanes[kStatusPaneCount] = {
    {50, u"状态"},   {70, u"待工作"}, {100, u"导入数量"}, {50, u""}, {70, u"现位置"}, {50, u""},
    {50, u"已签收"}, {50, u""},       {50, u"派送中"},    {50, u""}, {50, u"运输中"}, {50, u""},
    {50, u"异常件"}, {50, u""},       {50, u"待揽收"},    {50, u""},
};

constexpr int kStatusBarHeight = 20;

QString paneName(int pane) { return QStringLiteral("状态条1_%1").arg(pane); }

QLabel* pane(const QWidget* bar, int index) {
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
        label->setFont(uiFont(12));
        label->setIndent(3);
        left += kPanes[i].width;
    }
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

void setStatusPanes(QWidget* bar, const StatusPaneValues& values) {
    for (std::size_t k = 0; k < values.size(); ++k)
        if (values[k]) setStatusPaneText(bar, static_cast<int>(2 * k + 1), fromGbk(*values[k]));
}

void onPaneClicked(QWidget* bar, std::initializer_list<int> panes,
                   std::function<void(int pane)> clicked) {
    auto* clicks = new PaneClicks(bar, std::move(clicked));
    for (const int index : panes) {
        QLabel* label = pane(bar, index);
        if (!label) continue;
        label->setProperty("pane", index);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(clicks);
    }
}
