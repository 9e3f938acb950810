// What main.cpp (or a test) hands the main window besides the controllers:
// where follow.db lives and the display objects made before the window.
#pragma once

#include <QStringList>

#include "tracking/message_presenter.h"
#include "tracking/watch_list_place.h"

class ParcelNotifier;
class TimelineList;
class WindowShadow;

struct MainWindowContext {
    // Where follow.db lives, or why no folder may hold it (nothing is then
    // opened).
    WatchListPlace watchList;
    // Where the 统计 plugin is looked for, the first first; none: 统计…
    // tells that it cannot open.
    QStringList statisticsFolders;
    MessagePresenter* presenter = nullptr;
    TimelineList* mainTimeline = nullptr;
    TimelineList* detailTimeline = nullptr;
    WindowShadow* shadow = nullptr;
    // Tells of parcels a pass moved; may be null (no notices).
    ParcelNotifier* notifier = nullptr;
};
