/*
 * Gives a list view a context menu and shortcuts: copy the selected number, copy the whole list,
 * export CSV or Excel, and optional statistics, paste, stop and caller-added entries. Copies carry
 * plain text and, when there is one, an HTML table. Exports go through a save dialog and
 * exportListFile, and any failure text is shown through the presenter.
 */
#include "ui/lists/list_commands.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>

#include "tracking/gbk_qstring.h"
#include "tracking/list_export.h"
#include "tracking/message_presenter.h"

namespace {

// Takes the numberColumn cell of the first selected row; the result is empty when no row is
// selected.
QString selectedNumber(const QAbstractItemView& list, int numberColumn) {
    const QModelIndexList selected = list.selectionModel()->selectedRows(numberColumn);
    return selected.isEmpty() ? QString() : selected.first().data().toString();
}

// Puts the plain text and, beside it when there is one, the HTML table
// whose cells a spreadsheet keeps as text.
void copyToClipboard(const ListCopy& copy) {
    // The clipboard takes ownership of the mime data it is given.
    auto* data = new QMimeData;
    data->setText(copy.text);
    if (!copy.html.isEmpty()) data->setHtml(copy.html);
    QApplication::clipboard()->setMimeData(data);
}

void copySelectedNumber(const QAbstractItemView& list, int numberColumn) {
    const QString number = selectedNumber(list, numberColumn);
    // The number goes out both as text and as a one-cell HTML table.
    if (!number.isEmpty())
        copyToClipboard({number, QString::fromStdString(listHtmlTable({{number.toStdString()}}))});
}

// Returns the path chosen in a save dialog; empty when none was.
QString savePath(QAbstractItemView* list, const QString& title, const QString& filter,
                 const QString& suffix) {
    QFileDialog dialog(list->window(), title, QDir::homePath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // A cancelled dialog, or one that returns no file, gives an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

// Writes the list to a file chosen in a save dialog, as `format` asks.
void exportList(QAbstractItemView* list, MessagePresenter& presenter, const QString& title,
                const QString& filter, const QString& suffix, ListFileFormat format) {
    const QString path = savePath(list, title, filter, suffix);
    if (path.isEmpty()) return;
    // An empty failure text means the file was written; anything else is shown as an error under
    // the dialog's title.
    if (const QString failure = exportListFile(*list->model(), -1, format, path);
        !failure.isEmpty())
        presenter.showMessage(toGbk(failure), toGbk(title), MessageIcon::Error);
}

void showMenu(QAbstractItemView* list, int numberColumn, MessagePresenter& presenter,
              const ListCommandHooks& hooks, QPoint where) {
    QMenu menu(list);
    menu.setObjectName(QStringLiteral("列表菜单"));
    QAction* copyNumber = menu.addAction(QStringLiteral("复制单号"), [list, numberColumn] {
        copySelectedNumber(*list, numberColumn);
    });
    // Entries are enabled once, when the menu opens: copy number needs a selection, copy all and
    // statistics need at least one row.
    copyNumber->setEnabled(!selectedNumber(*list, numberColumn).isEmpty());
    QAction* copyAll = menu.addAction(QStringLiteral("复制全部"),
                                      [list] { copyToClipboard(listCopy(*list->model(), false)); });
    copyAll->setEnabled(list->model()->rowCount() > 0);
    menu.addAction(QStringLiteral("导出 CSV…"), [list, &presenter] {
        exportList(list, presenter, QStringLiteral("导出 CSV"), QStringLiteral("CSV (*.csv)"),
                   QStringLiteral("csv"), ListFileFormat::Csv);
    });
    menu.addAction(QStringLiteral("导出 Excel…"), [list, &presenter] {
        exportList(list, presenter, QStringLiteral("导出 Excel"), QStringLiteral("Excel (*.xlsx)"),
                   QStringLiteral("xlsx"), ListFileFormat::Xlsx);
    });
    if (hooks.statistics) {
        QAction* statistics = menu.addAction(QStringLiteral("统计…"), hooks.statistics);
        statistics->setEnabled(list->model()->rowCount() > 0);
    }
    if (hooks.paste || hooks.stopRun) menu.addSeparator();
    if (hooks.paste) menu.addAction(QStringLiteral("粘贴导入"), hooks.paste);
    if (hooks.stopRun) {
        QAction* stop = menu.addAction(QStringLiteral("停止查询"), hooks.stopRun);
        // Stop is enabled only when runGoing is set and returns true.
        stop->setEnabled(hooks.runGoing && hooks.runGoing());
    }
    // The caller's own entries go last, after a separator of their own.
    if (hooks.moreItems) {
        menu.addSeparator();
        hooks.moreItems(menu);
    }
    // The click point comes in viewport coordinates and is mapped to global ones; exec blocks
    // until the menu closes.
    menu.exec(list->viewport()->mapToGlobal(where));
}

}  // namespace

void attachListCommands(QAbstractItemView* list, int numberColumn, MessagePresenter& presenter,
                        ListCommandHooks hooks) {
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(list, &QWidget::customContextMenuRequested, list,
                     [list, numberColumn, &presenter, hooks](QPoint where) {
                         showMenu(list, numberColumn, presenter, hooks, where);
                     });
    // The list's own Ctrl+C would copy the current cell (the row's position).
    auto* copy = new QShortcut(QKeySequence::Copy, list);
    // The shortcut fires only while focus is in the list or one of its children.
    copy->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(copy, &QShortcut::activated, list,
                     [list, numberColumn] { copySelectedNumber(*list, numberColumn); });
    if (hooks.paste) {
        auto* paste = new QShortcut(QKeySequence::Paste, list);
        paste->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(paste, &QShortcut::activated, list, hooks.paste);
    }
}

// Copies with the flag true, where the menu's copy all passes false.
void copyTable(const QAbstractItemModel& table) { copyToClipboard(listCopy(table, true)); }
