// The menu items that copy a parcel's pickup code and courier's phone, for
// the watch list's menu and the detail window's.
#pragma once

#include "tracking/parcel_detail.h"

class QMenu;

// Adds 复制取件码, enabled when there is a code, and 复制派件员电话 when a
// step names the courier's phone.
void addPickupCopies(QMenu& menu, const PickupInfo& info);
