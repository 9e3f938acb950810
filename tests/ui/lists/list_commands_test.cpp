// The keys and context-menu commands beyond the buttons: Enter in the
// waybill box, paste to import, copy and CSV export of both lists.
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>

#include "list_commands_fixture.h"
#include "ui/lists/list_commands.h"

namespace {

// Enter in the waybill box gives what a click on 查快递 gives: the same
// requests and summary for a number, the same box for an empty box, and
// nothing more while the query runs.
TEST_F(ListCommandsTest, EnterInTheWaybillBoxDoesWhatTheQueryButtonDoes) {
    press("图片框_单个查询");
    auto* box = control<QLineEdit>("编辑框_运单号");
    focus(box);
    for (const char* number : {"E1", ""}) {
        SCOPED_TRACE(number);
        std::vector<QString> outcomes;  // summary, boxes and request count
        for (const bool byEnter : {false, true}) {
            box->setText(QString::fromUtf8(number));
            services.clearRequests();
            if (byEnter) {
                QTest::keyClick(box, Qt::Key_Return);
                EXPECT_EQ(controllers->query.running(), number[0] != '\0');
                // A second Enter while the query runs adds nothing.
                if (controllers->query.running()) QTest::keyClick(box, Qt::Key_Enter);
            } else {
                click("超级按钮_单个查询");
            }
            ASSERT_TRUE(waitUntil([this] { return !controllers->query.running(); }));
            QString boxes;
            for (const auto& shown : presenter.takeAll()) boxes += shown.text + u'|' + shown.title;
            outcomes.push_back(control<QLabel>("标签_单个查询_简要")->text() + u'/' + boxes + u'/' +
                               QString::number(channel1Numbers().size()));
        }
        EXPECT_EQ(outcomes[1], outcomes[0]);
    }
    EXPECT_TRUE(control("超级按钮_单个查询")->isEnabled());
}

// Pasting (Ctrl+V or 粘贴导入) gives the rows the import window gives for
// the same text, appended to the rows there.
TEST_F(ListCommandsTest, PasteAppendsWhatTheImportWindowWould) {
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"LF lines with blank ones", QStringLiteral("A\n\n\nB\n")},
        {"CR LF lines from another program", QStringLiteral("A\r\n\r\nB\r\nC")},
        {"bare CR", QStringLiteral("A\rB")},
        {"a leading break and blanks", QStringLiteral("\n  \nA")},
        {"Chinese, a tab and a no-break space",
         QStringLiteral("中通\t73100000010001\n韵达\u00a073100000010002")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        click("超级按钮_清空");
        importTyped("X");
        importTyped(c.text.toStdString());
        const QStringList imported = batchColumn(BatchColumn::Waybill);
        for (const bool byKey : {true, false}) {
            click("超级按钮_清空");
            importTyped("X");
            QApplication::clipboard()->setText(c.text);
            if (byKey) {
                focus(batchList());
                QTest::keyClick(batchList(), Qt::Key_V, Qt::ControlModifier);
            } else {
                EXPECT_TRUE(useMenu(batchList(), QStringLiteral("粘贴导入")));
            }
            waitForImports();
            EXPECT_EQ(batchColumn(BatchColumn::Waybill), imported) << (byKey ? "Ctrl+V" : "menu");
            EXPECT_EQ(pane(3), QString::number(imported.size()));
            EXPECT_EQ(pane(1), QStringLiteral("导入成功"));
        }
    }
    EXPECT_FALSE(menuEntries(watchList()).contains(QStringLiteral("粘贴导入")));
}

// A paste goes through the same queue as the imports asked for before it,
// so its rows come after theirs, and it is read off the window thread: at
// the key press nothing is appended yet.
TEST_F(ListCommandsTest, PastesWaitForTheImportsBeforeThem) {
    // Changed with the bounds: a line over 64 characters gives no row, so
    // the slow import before the paste is many short lines.
    const QString big = QStringLiteral("A\n").repeated(50000) + QStringLiteral("last-A");
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Ctrl+V" : "menu");
        click("超级按钮_清空");
        controllers->batch.importText(big);
        QApplication::clipboard()->setText(QStringLiteral("P1\r\nP2"));
        if (byKey) {
            focus(batchList());
            QTest::keyClick(batchList(), Qt::Key_V, Qt::ControlModifier);
        } else {
            EXPECT_TRUE(useMenu(batchList(), QStringLiteral("粘贴导入")));
        }
        EXPECT_FALSE(batchColumn(BatchColumn::Waybill).contains(QStringLiteral("P1")));
        waitForImports();
        const QStringList rows = batchColumn(BatchColumn::Waybill);
        ASSERT_EQ(rows.size(), 50003);
        EXPECT_EQ(rows.mid(50000), (QStringList{"last-A", "P1", "P2"}));
        EXPECT_EQ(pane(3), QStringLiteral("50003"));
    }
}

// 复制单号 (also Ctrl+C) copies the selected row's number, 复制全部 every
// row as a tab-separated table; both lists. Saves each list's menu as
// menu-batch.png and menu-watch.png (see shoot).
TEST_F(ListCommandsTest, CopyGivesTheNumberOrTheWholeTable) {
    importTyped("N1\nN2\t73100000010002\nN3");
    watch({"W1", "W2"});
    const struct {
        const char* what;
        const char* pageIcon;
        QAbstractItemView* list;
        int numberColumn;
        const char* shot;
    } lists[] = {{"batch list", "图片框_批量查询", batchList(), columnIndex(BatchColumn::Waybill),
                  "menu-batch.png"},
                 {"watch list", "图片框_特别关注", watchList(), columnIndex(WatchColumn::Waybill),
                  "menu-watch.png"}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        press(l.pageIcon);
        QAbstractItemModel* rows = l.list->model();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        EXPECT_FALSE(useMenu(l.list, QStringLiteral("复制单号")));  // nothing selected
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
        l.list->setCurrentIndex(rows->index(1, 0));
        EXPECT_TRUE(useMenu(l.list, QStringLiteral("复制单号"), true, l.shot));
        EXPECT_EQ(QApplication::clipboard()->text(), rows->index(1, l.numberColumn).data());
        QApplication::clipboard()->clear();
        focus(l.list);
        QTest::keyClick(l.list, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), rows->index(1, l.numberColumn).data());

        EXPECT_TRUE(useMenu(l.list, QStringLiteral("复制全部")));
        const QString table = QApplication::clipboard()->text();
        ASSERT_TRUE(table.endsWith(u'\n'));
        const QStringList lines = table.chopped(1).split(u'\n');
        ASSERT_EQ(lines.size(), rows->rowCount());
        for (int r = 0; r < rows->rowCount(); ++r) {
            const QStringList cells = lines[r].split(u'\t');
            ASSERT_EQ(cells.size(), rows->columnCount()) << lines[r].toStdString();
            for (int c = 0; c < rows->columnCount(); ++c)
                EXPECT_EQ(cells[c], rows->index(r, c).data().toString().replace(u'\t', u' '));
        }
    }
    // Changed with the import rules: a line with a note gives its waybill.
    EXPECT_EQ(batchCell(1, BatchColumn::Waybill), QStringLiteral("73100000010002"));
}

// 取件信息 follows 备注 with each parcel's code and place, as wide as its
// widest text, and every column is in view without scrolling. The menu
// copies the selected parcel's code and, where a step names one, the
// courier's phone. Saves watch-pickup-column.png and menu-watch-pickup.png.
TEST_F(ListCommandsTest, WatchListShowsAndCopiesThePickupInformation) {
    watchWith("中通", "P1",
              "快件已存放至【菜鸟驿站（幸福里店）】，请凭取件码 8-2-3015 及时取件，"
              "派件员电话13800000000");
    watchWith("圆通", "P2", "已到达自提点，提货码A12-3-4567");
    watchWith("韵达", "P3", "快件已到达【杭州转运中心】，运单号 4300012345678");
    QTreeView* list = watchList();
    const int pickup = columnIndex(WatchColumn::Pickup);
    ASSERT_EQ(list->model()->columnCount(), columnIndex(WatchColumn::Count));
    EXPECT_EQ(list->model()->headerData(columnIndex(WatchColumn::Name), Qt::Horizontal),
              QStringLiteral("备注"));
    EXPECT_EQ(list->model()->headerData(pickup, Qt::Horizontal), QStringLiteral("取件信息"));
    const QString shown[] = {QStringLiteral("8-2-3015 · 菜鸟驿站（幸福里店）"),
                             QStringLiteral("A12-3-4567 · 自提点"), QString()};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(watchCell(r, WatchColumn::Pickup), shown[r]) << r;
        EXPECT_GE(list->columnWidth(pickup), list->fontMetrics().horizontalAdvance(shown[r])) << r;
    }
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(list->header()->sectionViewportPosition(pickup) + list->columnWidth(pickup),
              list->viewport()->width());
    // 运单状态 keeps room for a step.
    EXPECT_GT(list->columnWidth(columnIndex(WatchColumn::LatestStep)), 200);
    shoot("watch-pickup-column.png");

    QApplication::clipboard()->setText(QStringLiteral("before"));
    EXPECT_FALSE(useMenu(list, QStringLiteral("复制取件码")));  // nothing selected
    selectWatchRow(watchRow("P1"));
    EXPECT_TRUE(useMenu(list, QStringLiteral("复制取件码"), true, "menu-watch-pickup.png"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("8-2-3015"));
    EXPECT_TRUE(useMenu(list, QStringLiteral("复制派件员电话")));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("13800000000"));

    selectWatchRow(watchRow("P2"));
    EXPECT_FALSE(menuEntries(list).contains(QStringLiteral("复制派件员电话")));
    EXPECT_TRUE(useMenu(list, QStringLiteral("复制取件码")));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A12-3-4567"));

    selectWatchRow(watchRow("P3"));
    EXPECT_FALSE(useMenu(list, QStringLiteral("复制取件码")));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A12-3-4567"));
}

// Reads a CSV file back with Python's csv module; one list of fields per
// record.
QList<QStringList> readCsv(const QString& path) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                  path});
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QList<QStringList> records;
    for (const QJsonValue record :
         QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue field : record.toArray()) fields << field.toString();
        records << fields;
    }
    return records;
}

// Returns the titles and every row as `list` shows them; with `guarded`, a
// cell that begins as a formula would begins with "'".
QList<QStringList> shownTable(QAbstractItemView* list, bool guarded) {
    QAbstractItemModel* rows = list->model();
    QList<QStringList> shown;
    QStringList titles;
    for (int c = 0; c < rows->columnCount(); ++c)
        titles << rows->headerData(c, Qt::Horizontal).toString();
    shown << titles;
    for (int r = 0; r < rows->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows->columnCount(); ++c) {
            QString cell = rows->index(r, c).data().toString();
            if (guarded && !cell.isEmpty() && QStringLiteral("=+-@\t\r").contains(cell.front()))
                cell.prepend(u'\'');
            cells << cell;
        }
        shown << cells;
    }
    return shown;
}

// 导出 CSV… writes the titles and every row as the list shows them, UTF-8
// with a byte-order mark; a CSV reader gets each cell back whole, and a
// cell a spreadsheet would run as a formula with a leading "'".
TEST_F(ListCommandsTest, ExportedCsvReadsBackAsTheList) {
    if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) GTEST_SKIP() << "no /usr/bin/python3";
    // Changed with the import rules: a batch row can no longer hold a comma
    // or a quotation mark, so the watch list's company does.
    importTyped("773100000010001234\n73100000010001000123\n0012345678\n+12345678\n");
    watchWith("中通,\"快\"递 1", "0012345678", "=HYPERLINK(\"http://x\",\"点击\")");
    watchWith("@圆通", "773100000010001234", "-已签收");
    watchWith("=1+1", "73100000010001000123", "已签收");
    const struct {
        const char* what;
        QAbstractItemView* list;
    } lists[] = {{"batch list", batchList()}, {"watch list", watchList()}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        const QString path = runDir.filePath(QString::fromUtf8(l.what) + QStringLiteral(".csv"));
        exportTo(l.list, path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF"));
        EXPECT_EQ(readCsv(path), shownTable(l.list, true));
    }
    EXPECT_EQ(batchCell(3, BatchColumn::Waybill), QStringLiteral("+12345678"));
    EXPECT_EQ(watchCell("0012345678", WatchColumn::Company), QStringLiteral("中通,\"快\"递 1"));
    EXPECT_EQ(watchCell("73100000010001000123", WatchColumn::Company), QStringLiteral("=1+1"));
    EXPECT_TRUE(presenter.takeAll().empty());
}

// Reads an .xlsx back with openpyxl: its title row's boldness, the frozen
// panes, and each cell as [type, value].
QJsonObject readXlsx(const QString& path) {
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import json, sys, openpyxl\n"
                        "sheet = openpyxl.load_workbook(sys.argv[1]).active\n"
                        "print(json.dumps({'bold': all(c.font.b for c in sheet[1]),\n"
                        "  'frozen': sheet.freeze_panes,\n"
                        "  'widths': [sheet.column_dimensions[c].width for c in 'ABCDE'],\n"
                        "  'rows': [[[c.data_type, c.value] for c in row]\n"
                        "           for row in sheet.iter_rows()]}))\n"),
         path});
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// 导出 Excel… writes a workbook that an independent reader finds as the
// list: every cell a string, long numbers and leading zeros exact, formulas
// as text, the bold title row frozen.
TEST_F(ListCommandsTest, ExportedWorkbookReadsBackAsTheList) {
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) != 0)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    importTyped("773100000010001234\n73100000010001000123\n0012345678\n+12345678\n");
    watchWith("中通,\"快\"递 1", "0012345678", "=HYPERLINK(\"http://x\",\"点击\")");
    watchWith("@圆通", "773100000010001234", "-已签收");
    const struct {
        const char* what;
        QAbstractItemView* list;
    } lists[] = {{"batch list", batchList()}, {"watch list", watchList()}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        const QString path = runDir.filePath(QString::fromUtf8(l.what) + QStringLiteral(".xlsx"));
        exportTo(l.list, path, QStringLiteral("导出 Excel…"));
        const QJsonObject book = readXlsx(path);
        EXPECT_TRUE(book[QStringLiteral("bold")].toBool());
        EXPECT_EQ(book[QStringLiteral("frozen")].toString(), QStringLiteral("A2"));
        for (const QJsonValue width : book[QStringLiteral("widths")].toArray())
            EXPECT_GE(width.toDouble(), 8.0);
        QList<QStringList> cells;
        for (const QJsonValue row : book[QStringLiteral("rows")].toArray()) {
            QStringList texts;
            for (const QJsonValue cell : row.toArray()) {
                // An empty cell of the list is a blank cell of the sheet.
                if (cell[1].isNull()) {
                    texts << QString();
                    continue;
                }
                EXPECT_EQ(cell[0].toString(), QStringLiteral("s"))
                    << cell[1].toVariant().toString().toStdString();
                texts << cell[1].toString();
            }
            cells << texts;
        }
        EXPECT_EQ(cells, shownTable(l.list, false));
    }
    EXPECT_TRUE(presenter.takeAll().empty());
}

// Beside the plain text, 复制全部 and 复制单号 put an HTML table on the
// clipboard whose cells a spreadsheet keeps as text.
TEST_F(ListCommandsTest, CopiesCarryATableOfTextCells) {
    watchWith("中通", "773100000010001234", "=HYPERLINK(\"http://x\",\"点击\")");
    press("图片框_特别关注");
    const QString cell =
        QStringLiteral("<td style=\"mso-number-format:'\\@'\" sdnum=\"2052;0;@\">");
    EXPECT_TRUE(useMenu(watchList(), QStringLiteral("复制全部")));
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), listTableText(*watchList()->model()));
    const QString html = copied->html();
    EXPECT_TRUE(html.contains(cell + QStringLiteral("773100000010001234</td>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(
        cell + QStringLiteral("t =HYPERLINK(&quot;http://x&quot;,&quot;点击&quot;)</td>")))
        << html.toStdString();
    watchList()->setCurrentIndex(watchList()->model()->index(0, 0));
    EXPECT_TRUE(useMenu(watchList(), QStringLiteral("复制单号")));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("773100000010001234"));
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->html().contains(
        QStringLiteral("<tr>") + cell + QStringLiteral("773100000010001234</td></tr>")));
}

// Both lists offer 导出 Excel… right after 导出 CSV….
TEST_F(ListCommandsTest, ExcelExportSitsBesideCsvExport) {
    for (QAbstractItemView* list : {static_cast<QAbstractItemView*>(batchList()),
                                    static_cast<QAbstractItemView*>(watchList())}) {
        const QStringList entries = menuEntries(list);
        const qsizetype csv = entries.indexOf(QStringLiteral("导出 CSV…"));
        ASSERT_GE(csv, 0);
        EXPECT_EQ(entries.value(csv + 1), QStringLiteral("导出 Excel…"));
    }
}

}  // namespace
