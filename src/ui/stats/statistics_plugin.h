// What the window's program asks of the 统计 plugin. 统计 and the chart
// libraries it needs (Qt Charts, Qt Svg) live in a plugin loaded the first
// time 统计… is chosen, so the program starts without them. Only this
// header is shared: the program includes nothing else of this folder.
#pragma once

#include <QString>
#include <QtPlugin>

#include "tracking/list_statistics.h"
#include "tracking/message_presenter.h"

class QWidget;
class WindowShadow;

class StatisticsPlugin {
  public:
    virtual ~StatisticsPlugin() = default;

    // Returns a new 统计 window owned by `owner`; `shadow` may be null.
    virtual QWidget* makeWindow(MessagePresenter& presenter, WindowShadow* shadow,
                                QWidget* owner) = 0;
    // Shows the figures of the rows `list` shows in a window made above and
    // brings it forward.
    virtual void showFigures(QWidget* window, const QString& list,
                             const ParcelStatistics& figures) = 0;
};

#define StatisticsPlugin_iid "cn.morvane.tracker.StatisticsPlugin/1"
Q_DECLARE_INTERFACE(StatisticsPlugin, StatisticsPlugin_iid)

// The plugin's file name, the same in the build tree and where it is
// installed.
inline constexpr char kStatisticsPluginFile[] = "morvane-tracker-statistics.so";
