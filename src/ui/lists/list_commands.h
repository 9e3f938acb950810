// The context menu and keys of a report list (the batch list, the watch
// list): copy the selected row's number, copy every row as a table (plain
// text, and an HTML table whose cells spreadsheets keep as text), export
// the rows as a CSV file or an .xlsx workbook, and, where the window supplies them, paste to
// import and stop the list's run. The list itself looks as before; these
// are reached only through the menu and the keys.
#pragma once

#include <functional>

// The texts the menu copies and exports; the command line writes them too.
#include "tracking/list_export.h"

class MessagePresenter;
class QAbstractItemView;
class QMenu;

struct ListCommandHooks {
    // 粘贴导入 and Ctrl+V; the watch list has none.
    std::function<void()> paste;
    // 停止查询, enabled while runGoing() holds.
    std::function<bool()> runGoing;
    std::function<void()> stopRun;
    // Adds the list's own items at the end of its menu.
    std::function<void(QMenu&)> moreItems;
    // 统计…, after the exports: the figures of the rows shown.
    std::function<void()> statistics;
};

// Gives `list` its context menu and keys: Ctrl+C copies the selected row's
// number (column `numberColumn`), Ctrl+V pastes when hooks.paste is set.
void attachListCommands(QAbstractItemView* list, int numberColumn, MessagePresenter& presenter,
                        ListCommandHooks hooks);

// Puts the model's titles and rows on the clipboard as the lists' copies
// do: tab-separated text, and an HTML table whose cells spreadsheets keep as
// text.
void copyTable(const QAbstractItemModel& table);
