// The page table: one entry per title icon, from left to right, with the
// page of the stack it shows and where the marker stands under it. The
// icons, the page keys and a notice's click all show pages through it.
#pragma once

#include "ui/shell/page_keys.h"

class TitleArea;

struct PageEntry {
    int page;  // in the stack: 批量查询, 运单详情, 特别关注, 更新信息, 关于我们
    int markerLeft;
};

inline constexpr PageEntry kPageTable[] = {{0, 161}, {1, 302}, {2, 443}, {4, 575}, {3, 755}};
inline constexpr int kWatchEntry = 2;

// Returns the icons in table order with the pages they show.
PageIconKeys pageIconKeys(const TitleArea& title);
