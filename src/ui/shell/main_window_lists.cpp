// The context menus and keys of the batch list and the watch list: copy,
// export, paste to import and stop a run (ui/list_commands.h).
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTreeView>

#include "core/pickup_info.h"
#include "store/watch_store.h"
#include "ui/common/gbk_qstring.h"
#include "ui/lists/list_commands.h"
#include "ui/lists/pickup_copies.h"
#include "ui/shell/main_window.h"
#include "ui/watch/auto_tracking.h"

namespace {

// The batch list keeps its waybill number in column 1 and the watch list in column 3;
// selectedWatchPickup also reads column 3 to find the stored steps.
constexpr int kBatchWaybillColumn = 1;
constexpr int kWatchWaybillColumn = 3;

// A run counts as going only while its flag is set, its stop flag exists and no stop has been
// asked for yet, so a run already told to stop reads as not going even before its flag clears.
bool runGoing(bool running, const std::shared_ptr<std::atomic<bool>>& stop) {
    return running && stop && !stop->load();
}

}  // namespace

void MainWindow::connectListCommands() {
    // Slots left as nullptr turn an entry off: the batch list gets paste but no extra menu items,
    // and the watch list gets no paste but adds pickup copies, naming and auto-tracking items.
    attachListCommands(
        batchList_, kBatchWaybillColumn, *context_.presenter,
        {[this] { pasteIntoBatchList(); }, [this] { return runGoing(batchRunning_, batchStop_); },
         [this] { stopBatchRun(); }, nullptr});
    attachListCommands(watchList_, kWatchWaybillColumn, *context_.presenter,
                       {nullptr, [this] { return runGoing(trackingPassRunning_, passStop_); },
                        [this] { stopTrackingPass(); },
                        [this](QMenu& menu) {
                            addPickupCopies(menu, selectedWatchPickup());
                            menu.addAction(QStringLiteral("备注…"),
                                           [this] { nameSelectedParcel(); });
                            autoTracking_->addMenuItems(menu);
                        }});
}

// Read from the stored steps, as the row's 取件信息 was.
PickupInfo MainWindow::selectedWatchPickup() const {
    const QTreeWidgetItem* row = watchList_->currentItem();
    // With no selected row this returns an empty PickupInfo, which is what addPickupCopies gets.
    if (!row || !row->isSelected()) return {};
    return readHistoryPickupInfo(readStoredHistory(toGbk(row->text(kWatchWaybillColumn))));
}

void MainWindow::pasteIntoBatchList() { importPastedText(QApplication::clipboard()->text()); }

// This only sets the shared stop flag. It does not wait for the run and leaves batchRunning_ as it
// is.
void MainWindow::stopBatchRun() {
    if (batchRunning_ && batchStop_) batchStop_->store(true);
}

// Like stopBatchRun, this only sets passStop_ and leaves trackingPassRunning_ unchanged.
void MainWindow::stopTrackingPass() {
    if (trackingPassRunning_ && passStop_) passStop_->store(true);
}
