/*
 * Gives a list view a context menu and shortcuts: copy the selected row's number, copy the whole
 * table, export CSV, and optionally paste-import or stop a run through caller hooks. Table text
 * and CSV text are built straight from the model's display data, so they follow whatever the
 * view's model shows.
 */
#include "ui/list_commands.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QSaveFile>
#include <QShortcut>
#include <vector>

#include "sheets/csv_text.h"
#include "core/message_presenter.h"
#include "ui/gbk_qstring.h"

namespace {

// The cell's DisplayRole value, turned into a string.
QString cellText(const QAbstractItemModel& rows, int row, int column) {
    return rows.data(rows.index(row, column), Qt::DisplayRole).toString();
}

// Takes the numberColumn cell of the first selected row; the result is empty when no row is
// selected.
QString selectedNumber(const QAbstractItemView& list, int numberColumn) {
    const QModelIndexList selected = list.selectionModel()->selectedRows(numberColumn);
    return selected.isEmpty() ? QString() : selected.first().data().toString();
}

void copySelectedNumber(const QAbstractItemView& list, int numberColumn) {
    const QString number = selectedNumber(list, numberColumn);
    // An empty number leaves the clipboard untouched.
    if (!number.isEmpty()) QApplication::clipboard()->setText(number);
}

void exportCsv(QAbstractItemView* list, MessagePresenter& presenter) {
    QFileDialog dialog(list->window(), QStringLiteral("导出 CSV"), QDir::homePath(),
                       QStringLiteral("CSV (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // A cancelled dialog, or one that returns no file, ends the export without a message.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().first();
    // The text is built in full before the file is opened, so a failed open loses nothing already
    // written.
    const std::string text = listCsvText(*list->model());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any old file as it was.
    QSaveFile file(path);
    // A failed open, a short write or a failed commit all lead to the same message; the message
    // texts are converted with toGbk before they reach the presenter.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit())
        presenter.showMessage(
            toGbk(QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path)),
            toGbk(QStringLiteral("导出 CSV")), MessageIcon::Error);
}

void showMenu(QAbstractItemView* list, int numberColumn, MessagePresenter& presenter,
              const ListCommandHooks& hooks, QPoint where) {
    QMenu menu(list);
    menu.setObjectName(QStringLiteral("列表菜单"));
    QAction* copyNumber = menu.addAction(QStringLiteral("复制单号"), [list, numberColumn] {
        copySelectedNumber(*list, numberColumn);
    });
    // Entries are enabled once, when the menu opens: copy number needs a selection and copy all
    // needs at least one row.
    copyNumber->setEnabled(!selectedNumber(*list, numberColumn).isEmpty());
    QAction* copyAll = menu.addAction(QStringLiteral("复制全部"), [list] {
        QApplication::clipboard()->setText(listTableText(*list->model()));
    });
    copyAll->setEnabled(list->model()->rowCount() > 0);
    menu.addAction(QStringLiteral("导出 CSV…"), [list, &presenter] { exportCsv(list, presenter); });
    // The separator appears only when at least one hook entry follows it.
    if (hooks.paste || hooks.stopRun) menu.addSeparator();
    if (hooks.paste) menu.addAction(QStringLiteral("粘贴导入"), hooks.paste);
    if (hooks.stopRun) {
        QAction* stop = menu.addAction(QStringLiteral("停止查询"), hooks.stopRun);
        // Stop is enabled only when runGoing is set and returns true.
        stop->setEnabled(hooks.runGoing && hooks.runGoing());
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

// Builds one line per row with tab-separated cells; a row with two cells "a\tb" and "c" becomes "a
// b\tc\n".
QString listTableText(const QAbstractItemModel& rows) {
    QString text;
    for (int r = 0; r < rows.rowCount(); ++r) {
        for (int c = 0; c < rows.columnCount(); ++c) {
            if (c > 0) text += u'\t';
            QString cell = cellText(rows, r, c);
            // Tabs and line breaks inside a cell become spaces, so a cell cannot add columns or
            // rows.
            for (QChar& ch : cell)
                if (ch == u'\t' || ch == u'\r' || ch == u'\n') ch = u' ';
            text += cell;
        }
        text += u'\n';
    }
    return text;
}

std::string listCsvText(const QAbstractItemModel& rows) {
    // The output starts with this fixed three-byte prefix, before the header record.
    std::string text = "\xEF\xBB\xBF";
    // The fields vector is sized once to the column count and reused for the header and for every
    // row.
    std::vector<std::string> fields(static_cast<std::size_t>(rows.columnCount()));
    for (int c = 0; c < rows.columnCount(); ++c)
        fields[c] = rows.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
    text += csvRecord(fields);
    for (int r = 0; r < rows.rowCount(); ++r) {
        for (int c = 0; c < rows.columnCount(); ++c) fields[c] = cellText(rows, r, c).toStdString();
        text += csvRecord(fields);
    }
    return text;
}
