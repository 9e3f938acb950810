// The main window for people who use the keyboard or a screen reader: the
// names screen readers read, the order Tab goes through the controls, the
// page keys, Enter on a list row, and captions that fit any CJK font.
#include "ui/desktop/keyboard_navigation.h"
#include "ui/shell/main_window.h"
#include "ui/shell/page_keys.h"
#include "ui/shell/title_area.h"
#include "ui/widgets/text_fit.h"

void MainWindow::prepareForEveryUser() {
    const TitleArea& title = *titleArea_;
    title.closeButton->setAccessibleName(QStringLiteral("关闭"));
    title.minimiseButton->setAccessibleName(QStringLiteral("最小化"));
    // Out of the Tab order, as before: Space on a focused 关闭 would end the
    // program. The window manager's keys close and minimise the window.
    title.closeButton->setFocusPolicy(Qt::NoFocus);
    title.minimiseButton->setFocusPolicy(Qt::NoFocus);
    // Named as their tooltips read (setUpMainWindow). Ctrl+1 to Ctrl+5
    // press them, so they stay out of the Tab order, which starts on the
    // page as before.
    title.batchIcon->makeActing(QAccessible::PushButton, QStringLiteral("批量查询"), false);
    title.singleIcon->makeActing(QAccessible::PushButton, QStringLiteral("运单详情"), false);
    title.watchIcon->makeActing(QAccessible::PushButton, QStringLiteral("特别关注"), false);
    title.aboutIcon->makeActing(QAccessible::PushButton, QStringLiteral("关于我们"), false);
    title.updateIcon->makeActing(QAccessible::PushButton, QStringLiteral("更新信息"), false);
    if (auto* logo = title.findChild<QLabel*>(QStringLiteral("图片框1")))
        logo->setAccessibleName(QStringLiteral("Morvane快递"));
    waybillEdit_->setAccessibleName(QStringLiteral("运单号"));
    batchList_->setAccessibleName(QStringLiteral("批量查询列表"));
    watchList_->setAccessibleName(QStringLiteral("特别关注列表"));
    indicatorLabel_->makeToggle(QStringLiteral("特别关注"));
    indicatorBox_->setAccessibleName(QStringLiteral("特别关注"));
    for (int i = 0; i < 3; ++i)
        channelButtons_[i]->setAccessibleName(QStringLiteral("查询通道 %1").arg(i + 1));

    // The controls of whichever page is shown; Tab skips hidden ones.
    const QWidget* order[] = {
        importButton_,      batchRunButton_,    clearButton_,      batchList_,     waybillEdit_,
        singleQueryButton_, indicatorLabel_,    trackingButton_,   unwatchButton_, watchList_,
        channelButtons_[0], channelButtons_[1], channelButtons_[2]};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));

    attachPageKeys(
        this, pages_,
        {{title.batchIcon, title.singleIcon, title.watchIcon, title.aboutIcon, title.updateIcon},
         {0, 1, 2, 4, 3}});
    onEnterKey(batchList_, [this] {
        selectCurrentRow(batchList_);
        showBatchDetail();
    });
    onEnterKey(watchList_, [this] {
        selectCurrentRow(watchList_);
        showWatchDetail();
    });
    growLabelsToText(this);
}
