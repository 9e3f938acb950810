// The strip above a list that chooses which of its rows it shows: the box
// 筛选 (全部, 需关注, 未签收, 已签收, 派送中, 运输中, 异常件, 待揽收) and the
// words "显示 12 / 300", at the page's top left beside its buttons.
#pragma once

#include <QComboBox>
#include <functional>

#include "tracking/parcel_filter.h"

// Puts the strip on `page` for the rows `shown`; a choice in the box calls
// `choose`, and the box follows whatever filter the rows are given.
QComboBox* makeFilterBar(QWidget* page, ParcelListProxy& shown,
                         std::function<void(ParcelFilter)> choose);
