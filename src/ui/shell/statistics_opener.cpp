/*
 * Loads the statistics plugin from the given folders only when 统计 is first asked for, and caches
 * it once a load succeeds. `open` then shows figures in a single window that the plugin makes on
 * the first request and that later requests reuse. Until a load succeeds, every call retries all
 * the folders. A failure puts up an error box that names the last file tried and why it failed.
 */
#include "ui/shell/statistics_opener.h"

#include <QDir>
#include <QFileInfo>

#include "tracking/gbk_qstring.h"
#include "ui/stats/statistics_plugin.h"

StatisticsOpener::StatisticsOpener(QStringList folders, MessagePresenter& presenter,
                                   WindowShadow* shadow, QWidget* owner)
    : folders_(std::move(folders)), presenter_(presenter), shadow_(shadow), owner_(owner) {}

void StatisticsOpener::open(const QString& list, const ParcelStatistics& figures) {
    StatisticsPlugin* statistics = plugin();
    if (!statistics) return;
    // The window is made only once and is owned by `owner_`. Later calls only hand it new figures.
    if (!window_) window_ = statistics->makeWindow(presenter_, shadow_, owner_);
    statistics->showFigures(window_, list, figures);
}

// The plugin stays loaded for the life of the program: its window does.
StatisticsPlugin* StatisticsOpener::plugin() {
    if (plugin_) return plugin_;
    const QString file = QString::fromLatin1(kStatisticsPluginFile);
    QString failure;
    QString tried;
    for (const QString& folder : folders_) {
        const QString path = QDir(folder).filePath(file);
        // Folders without the file are skipped silently and leave `tried` empty.
        if (!QFileInfo::exists(path)) continue;
        loader_.setFileName(path);
        // A file that loads but is not a StatisticsPlugin counts as a failure, the same as one
        // that does not load.
        if (QObject* instance = loader_.instance())
            if ((plugin_ = qobject_cast<StatisticsPlugin*>(instance))) return plugin_;
        tried = QDir::toNativeSeparators(path);
        failure = loader_.errorString();
        // The failed file is unloaded before the next folder is tried. Only the last failure is
        // reported.
        loader_.unload();
    }
    // No folder held the file at all, so the message names the bare file name.
    if (tried.isEmpty()) {
        tried = file;
        failure = QStringLiteral("在程序的文件夹里没有找到它。");
    }
    presenter_.show({toGbk(QStringLiteral("无法打开统计：它的组件 %1 没有载入。\n%2\n"
                                          "批量查询和特别关注的列表照常可用。")
                               .arg(tried, failure)),
                     toGbk(QStringLiteral("统计")), MessageIcon::Error});
    return nullptr;
}
