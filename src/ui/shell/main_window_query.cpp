// The single query behind 查快递: read on the window thread, run on a worker,
// shown on the window thread.
#include <memory>

#include "core/query_runs.h"
#include "core/query_state.h"
#include "text/charset.h"
#include "ui/common/gbk_qstring.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/timeline_list.h"

namespace {

// Returns the number of the first checked channel button; 0 when none is.
ChannelId checkedChannel(PictureButton* const (&buttons)[3]) {
    for (int i = 0; i < 3; ++i)
        if (buttons[i]->isChecked()) return i + 1;
    return 0;
}

}  // namespace

void MainWindow::runSingleQuery() {
    if (queryRunning_) return;
    const QString typed = waybillEdit_->text();
    if (typed.isEmpty()) {
        context_.presenter->showMessage(gbk("请输入运单号后，再进行查询！"), gbk("查快递"),
                                        MessageIcon::Information);
        return;
    }
    queryRunning_ = true;
    singleQueryButton_->setEnabled(false);
    auto outcome = std::make_shared<SingleQueryOutcome>();
    workers_.start([outcome, channel = checkedChannel(channelButtons_), waybill = toGbk(typed),
                    hosts = context_.hosts](
                       std::stop_token) { *outcome = runQueryLocked(channel, waybill, hosts); },
                   [this, outcome, typed] { finishSingleQuery(*outcome, typed); });
}

// The caption names the number as it was typed when the query started.
void MainWindow::finishSingleQuery(const SingleQueryOutcome& outcome, const QString& typedNumber) {
    queryRunning_ = false;
    singleQueryButton_->setEnabled(true);
    // Enter keeps the focus in the box, so no lost focus looks the number up.
    showWatchIndicator();
    lastCompanyName_ = outcome.result.companyName;
    copies_.lastResult = outcome.result;
    if (outcome.status == 1) {
        if (context_.mainTimeline)
            showHistory(*context_.mainTimeline, timeTemplate_, textTemplate_, outcome.result.times,
                        outcome.result.contexts);
        historyText = outcome.historyText;
        summaryLabel_->setText(QStringLiteral("运单号：") + typedNumber +
                               QStringLiteral(" / 快递公司：") +
                               fromGbk(outcome.result.companyName));
    } else {
        context_.presenter->showMessage(outcome.message, gbk("查询失败"), MessageIcon::Error);
    }
}
