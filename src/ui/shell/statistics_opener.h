// Opens 统计 from its plugin, loaded the first time it is asked for, so the
// window's program starts without the chart libraries. A plugin that cannot
// be loaded is told in a box, each time 统计… is chosen; the lists go on
// as before.
#pragma once

#include <QPluginLoader>
#include <QStringList>

#include "tracking/list_statistics.h"
#include "tracking/message_presenter.h"

class QWidget;
class StatisticsPlugin;
class WindowShadow;

class StatisticsOpener {
  public:
    // Looks for the plugin in `folders`, the first first. `shadow` may be
    // null.
    StatisticsOpener(QStringList folders, MessagePresenter& presenter, WindowShadow* shadow,
                     QWidget* owner);

    // Shows the figures of the rows `list` shows, in the window made on the
    // first request.
    void open(const QString& list, const ParcelStatistics& figures);

  private:
    // Returns the plugin, loading it when it is not yet; null when no
    // folder holds one that loads, with why told.
    StatisticsPlugin* plugin();

    QStringList folders_;
    MessagePresenter& presenter_;
    WindowShadow* shadow_;
    QWidget* owner_;
    QPluginLoader loader_;
    StatisticsPlugin* plugin_ = nullptr;
    QWidget* window_ = nullptr;  // 统计, owned by `owner`
};
