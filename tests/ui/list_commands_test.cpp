// The keys and context-menu commands beyond the buttons: Enter in the
// waybill box, paste to import, copy and CSV export of both lists.
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>

#include "list_commands_fixture.h"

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
                EXPECT_EQ(window->queryRunning(), number[0] != '\0');
                // A second Enter while the query runs adds nothing.
                if (window->queryRunning()) QTest::keyClick(box, Qt::Key_Enter);
            } else {
                click("超级按钮_单个查询");
            }
            ASSERT_TRUE(waitUntil([this] { return !window->queryRunning(); }));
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
        {"Chinese, a tab and a no-break space", QStringLiteral("中通\t1\n韵达\u00a02")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        click("超级按钮_清空");
        importTyped("X");
        importTyped(c.text.toStdString());
        const QStringList imported = batchColumn(1);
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
            EXPECT_EQ(batchColumn(1), imported) << (byKey ? "Ctrl+V" : "menu");
            EXPECT_EQ(pane(3), QString::number(imported.size()));
            EXPECT_EQ(pane(1), QStringLiteral("导入成功"));
        }
    }
    EXPECT_FALSE(menuEntries(watchList()).contains(QStringLiteral("粘贴导入")));
}

// 复制单号 (also Ctrl+C) copies the selected row's number, 复制全部 every
// row as a tab-separated table; both lists. Saves each list's menu as
// menu-batch.png and menu-watch.png (see shoot).
TEST_F(ListCommandsTest, CopyGivesTheNumberOrTheWholeTable) {
    importTyped("N1\nN2\tsecond\nN3");
    watch({"W1", "W2"});
    const struct {
        const char* what;
        const char* pageIcon;
        QAbstractItemView* list;
        int numberColumn;
        const char* shot;
    } lists[] = {{"batch list", "图片框_批量查询", batchList(), 1, "menu-batch.png"},
                 {"watch list", "图片框_特别关注", watchList(), 3, "menu-watch.png"}};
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
    EXPECT_EQ(window->batchCell(1, 1), QStringLiteral("N2\tsecond"));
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

// 导出 CSV… writes the titles and every row as the list shows them, UTF-8
// with a byte-order mark; a CSV reader gets each cell back whole.
TEST_F(ListCommandsTest, ExportedCsvReadsBackAsTheList) {
    if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) GTEST_SKIP() << "no /usr/bin/python3";
    importTyped("中通,\"快\"递 1\n  \nN3\n");
    watch({"W1", "W2"});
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
        QAbstractItemModel* rows = l.list->model();
        QList<QStringList> shown;
        QStringList titles;
        for (int c = 0; c < rows->columnCount(); ++c)
            titles << rows->headerData(c, Qt::Horizontal).toString();
        shown << titles;
        for (int r = 0; r < rows->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < rows->columnCount(); ++c)
                cells << rows->index(r, c).data().toString();
            shown << cells;
        }
        EXPECT_EQ(readCsv(path), shown);
    }
    EXPECT_EQ(window->batchCell(0, 1), QStringLiteral("中通,\"快\"递 1"));
    EXPECT_TRUE(presenter.takeAll().empty());
}

}  // namespace
