// What the watch indicator beside the single-query timeline and the
// 不再关注 button do, without the widgets: the window passes in what its
// controls hold and applies what comes back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/message_presenter.h"

// Indicator colours as 0x00BBGGRR values: the colour is the watch state the
// toggle reads back, and any colour but the grey counts as followed.
inline constexpr std::uint32_t kWatchedColour = 8409343;      // RGB(255, 80, 128)
inline constexpr std::uint32_t kNotWatchedColour = 12632256;  // RGB(192, 192, 192)

struct WatchIndicator {
    std::uint32_t colour;
    std::string caption;  // GBK
};

// Returns the indicator for a waybill that is `watched` or not.
WatchIndicator watchIndicatorFor(bool watched);

// Switches the indicator whose colour is `indicatorColour` through
// `setIndicator`, then adds or removes the typed waybill accordingly; the add
// stores `companyName` and `historyText` as the last query left them. The
// indicator stays switched whatever the statement's outcome. With an empty
// edit box only a question box is shown; a store that cannot be written
// shows why and leaves the indicator as it is.
void toggleWatch(const std::string& typedWaybill, std::uint32_t indicatorColour,
                 const std::string& companyName, const std::string& historyText,
                 const std::function<void(const WatchIndicator&)>& setIndicator,
                 MessagePresenter& presenter);

// Removes the waybill of the selected watch-list row (column 快递单号;
// nullopt when no row is selected). Returns true when the window must now
// reload the list; false, after a warning box, without a selection.
bool unwatchSelected(const std::optional<std::string>& selectedWaybill,
                     MessagePresenter& presenter);
