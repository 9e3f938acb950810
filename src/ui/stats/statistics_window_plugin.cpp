/*
 * Creates StatisticsWindow for the plugin interface and forwards showFigures to it; `window` must
 * be one this plugin's makeWindow returned, as it is cast without a check.
 */
#include "ui/stats/statistics_window_plugin.h"

#include "ui/stats/statistics_window.h"

QWidget* StatisticsWindowPlugin::makeWindow(MessagePresenter& presenter, WindowShadow* shadow,
                                            QWidget* owner) {
    return new StatisticsWindow(presenter, shadow, owner);
}

void StatisticsWindowPlugin::showFigures(QWidget* window, const QString& list,
                                         const ParcelStatistics& figures) {
    static_cast<StatisticsWindow*>(window)->showFigures(list, figures);
}
