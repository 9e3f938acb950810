/*
 * Pairs the title area's icons, in kPageTable order, with the stack page each table entry shows.
 */
#include "ui/shell/page_table.h"

#include "ui/shell/title_area.h"

PageIconKeys pageIconKeys(const TitleArea& title) {
    PageIconKeys keys{
        {title.batchIcon, title.singleIcon, title.watchIcon, title.aboutIcon, title.updateIcon},
        {}};
    for (std::size_t i = 0; i < keys.pages.size(); ++i) keys.pages[i] = kPageTable[i].page;
    return keys;
}
