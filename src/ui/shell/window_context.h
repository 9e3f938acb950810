// What main.cpp (or a test) hands the main window besides the controllers:
// where follow.db lives and the display objects made before the window.
#pragma once

#include <string>

#include "tracking/message_presenter.h"

class ParcelNotifier;
class TimelineList;
class WindowShadow;

struct MainWindowContext {
    std::string runDirectory;  // whose follow.db is opened (native bytes), not GBK
    // UTF-8; why no folder may hold follow.db, when none may (runDirectory
    // is then empty and nothing is opened).
    std::string folderRefusal;
    MessagePresenter* presenter = nullptr;
    TimelineList* mainTimeline = nullptr;
    TimelineList* detailTimeline = nullptr;
    WindowShadow* shadow = nullptr;
    // Tells of parcels a pass moved; may be null (no notices).
    ParcelNotifier* notifier = nullptr;
};
