// The 统计 plugin's entry: makes StatisticsWindow for the program.
#pragma once

#include <QObject>

#include "ui/stats/statistics_plugin.h"

// Q_PLUGIN_METADATA names the interface's IID for Qt's plugin loader, and Q_INTERFACES lets
// qobject_cast turn the loaded instance into a StatisticsPlugin.
class StatisticsWindowPlugin : public QObject, public StatisticsPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID StatisticsPlugin_iid)
    Q_INTERFACES(StatisticsPlugin)
  public:
    QWidget* makeWindow(MessagePresenter& presenter, WindowShadow* shadow, QWidget* owner) override;
    void showFigures(QWidget* window, const QString& list,
                     const ParcelStatistics& figures) override;
};
