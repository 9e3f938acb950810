/*
 * Turns the watch indicator and the 不再关注 button into store changes: the indicator's colour gives
 * the current watch state, and every message box goes through the presenter.
 */
#include "store/watch_toggle.h"

#include "store/watch_store.h"
#include "text/charset.h"

WatchIndicator watchIndicatorFor(bool watched) {
    if (watched) return {kWatchedColour, gbk("已关注")};
    return {kNotWatchedColour, gbk("特别关注")};
}

void toggleWatch(const std::string& typedWaybill, std::uint32_t indicatorColour,
                 const std::string& companyName, const std::string& historyText,
                 const std::function<void(const WatchIndicator&)>& setIndicator,
                 MessagePresenter& presenter) {
    if (typedWaybill.empty()) {
        presenter.showMessage(gbk("您还未查询运单号，无法进行保存关注！"), gbk("特别关注"),
                              MessageIcon::Question);
        return;
    }
    // Only the grey colour means not followed, so any other colour read back from the indicator
    // leads to a removal.
    const bool adding = indicatorColour == kNotWatchedColour;
    if (const std::string refusal = watchStoreWriteRefusal(); !refusal.empty()) {
        // Nothing can change, so the indicator keeps describing the number.
        presenter.showMessage(refusal, adding ? gbk("增加关注") : gbk("删除关注"),
                              MessageIcon::Error);
        return;
    }
    // The indicator is switched before the store call, so it shows the new state even when the add
    // or removal then fails.
    if (adding) {
        setIndicator(watchIndicatorFor(true));
        addWatch(companyName, typedWaybill, historyText, presenter);
    } else {
        setIndicator(watchIndicatorFor(false));
        removeWatch(typedWaybill, presenter);
    }
}

bool unwatchSelected(const std::optional<std::string>& selectedWaybill,
                     MessagePresenter& presenter) {
    if (!selectedWaybill) {
        presenter.showMessage(gbk("请选中需要取消关注的运单号！"), gbk("不再关注"),
                              MessageIcon::Warning);
        return false;
    }
    // True follows every attempt, whatever the removal's outcome.
    removeWatch(*selectedWaybill, presenter);
    return true;
}
