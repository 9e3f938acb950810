// Import into the batch list through the import window and by dropped files,
// and 清 空.
#include "batch_window_fixture.h"

namespace {

using BatchImportTest = BatchWindowTest;

// One import into an empty list: typed into the window (lines ended as the
// box ends them) or dropped as files, and the rows it must give.
struct ImportCase {
    const char* what;
    std::string typed;                                     // when not dropping
    std::vector<std::pair<QString, std::string>> dropped;  // name, bytes
    // The waybill column the import must give; the number column is expected as 1 to n from its
    // size.
    QStringList rows;
};

TEST_F(BatchImportTest, ImportsFollowTheLineRules) {
    QStringList ten;
    std::string typedTen;
    for (int i = 0; i < 10; ++i) {
        ten << QStringLiteral("7310012345678%1").arg(i);
        // The lines are joined by LF with no break after the tenth, so exactly ten rows are
        // expected and no trailing empty one.
        typedTen += ten.back().toStdString() + (i < 9 ? "\n" : "");
    }
    // The length argument of 8 keeps the embedded zero bytes, where a plain literal would end at
    // the first one.
    const std::string utf16{
        "\xff\xfe"
        "A\0\n\0B\0",
        8};
    // The cases pin the exact line rules: three breaks between A and B give no empty row while a
    // file's two give one, a leading break gives an empty first row, a break after the last text
    // adds none, and a bare CR does not split a line.
    const ImportCase cases[] = {
        {"A, three line breaks, B", "A\n\n\nB", {}, {"A", "B"}},
        {"a leading line break", "\nA", {}, {"", "A"}},
        {"a single line break", "\n", {}, {""}},
        {"ten numbers one per line", typedTen, {}, ten},
        {"a line of blanks and a final break", "A\n  \nB\n", {}, {"A", "  ", "B"}},
        {"Chinese text", "中通 1\n韵达 2", {}, {"中通 1", "韵达 2"}},
        {"a file with LF ends", {}, {{"lf.txt", "A\nB\nC\n"}}, {"A", "B", "C"}},
        {"a file with CR LF ends", {}, {{"crlf.txt", "A\r\nB\r\nC\r\n"}}, {"A", "B", "C"}},
        {"a file with an empty line", {}, {{"gap.txt", "A\n\nB"}}, {"A", "", "B"}},
        {"a GBK file", {}, {{"gbk.txt", gbk("中通\r\n韵达")}}, {"中通", "韵达"}},
        {"a bare CR", {}, {{"cr.txt", "A\rB\n"}}, {"A\rB"}},
        {"a UTF-16 file",
         {},
         {{"utf16.txt", utf16}},
         {fromGbk("\xff\xfe"
                  "A")}},
        {"two files at once", {}, {{"one.txt", "A\nB"}, {"two.txt", "C\r\n"}}, {"A", "B", "C"}},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing first makes every case start from an empty list, so numbering restarts at 1 and
        // pane 3 equals this case's row count.
        click("超级按钮_清空");
        ASSERT_EQ(batchRowCount(), 0);
        if (c.dropped.empty())
            importTyped(c.typed);
        else
            dropFiles(c.dropped);
        EXPECT_EQ(batchColumn(1), c.rows);
        QStringList numbers;
        for (int r = 1; r <= c.rows.size(); ++r) numbers << QString::number(r);
        EXPECT_EQ(batchColumn(0), numbers);
        // Columns 2 to 4 are joined, so any non-empty cell in them fails the case.
        for (int column : {2, 3, 4}) EXPECT_EQ(batchColumn(column).join(QString()), QString());
        EXPECT_EQ(pane(3), QString::number(c.rows.size()));
        EXPECT_EQ(pane(1), QStringLiteral("导入成功"));
    }
    // No case, not even those giving one empty row, showed a message.
    EXPECT_TRUE(presenter.takeAll().empty());
}

TEST_F(BatchImportTest, RowsContinueAfterEarlierImportsAndPaneThreeCountsThemAll) {
    importTyped("A1\nA2\nA3");
    dropFiles({{"more.txt", "B1\nB2\n"}});
    // Numbering continues after the typed rows, so the dropped file's rows are 4 and 5 rather than
    // 1 and 2.
    EXPECT_EQ(batchColumn(0), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(batchColumn(1), (QStringList{"A1", "A2", "A3", "B1", "B2"}));
    EXPECT_EQ(pane(3), QStringLiteral("5"));
    // The list shows its last row.
    const QRect last = batchList()->visualRect(batchList()->model()->index(4, 0));
    EXPECT_TRUE(batchList()->viewport()->rect().contains(last));
}

TEST_F(BatchImportTest, EmptyOrUnreadableFilesDoNothing) {
    importTyped("A");
    // A marker in pane 1 reveals whether any of the failed imports below wrote a status; it must
    // survive.
    setStatusPaneText(window->findChild<QWidget*>(QStringLiteral("状态条1")), 1,
                      QStringLiteral("marker"));
    // An empty file and a file whose first byte is zero must add no row.
    dropFiles({{"empty.txt", ""}, {"zero.txt", std::string("\0A", 2)}});
    const QString missing = runDir.filePath(QStringLiteral("missing.txt"));
    // Called directly with a path that does not exist, then with the folder itself.
    window->importDroppedFile(missing);
    window->importDroppedFile(runDir.path());
    waitForImports();
    EXPECT_EQ(batchColumn(1), QStringList{"A"});
    EXPECT_EQ(pane(1), QStringLiteral("marker"));
    EXPECT_EQ(pane(3), QStringLiteral("1"));
    EXPECT_TRUE(presenter.takeAll().empty());
}

// A drag that carries no local file is not taken.
TEST_F(BatchImportTest, OnlyLocalFilesAreAcceptedAsDrops) {
    QMimeData data;
    data.setText(QStringLiteral("73100123456789"));
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The event starts unaccepted, so only the list's own handler could accept it; text with no
    // file URL must leave it so.
    enter.setAccepted(false);
    QApplication::sendEvent(batchList()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(batchRowCount(), 0);
}

// Also saves the window with ten numbers typed as import-window.png (see
// saveScreen).
TEST_F(BatchImportTest, ImportWindowIsModalNewEachTimeAndShadowed) {
    // A QPointer turns null once its dialog is deleted, which shows below that each opening builds
    // a new window.
    std::vector<QPointer<ImportWindow>> opened;
    withImportWindow([&](ImportWindow& dialog) {
        opened.emplace_back(&dialog);
        EXPECT_EQ(pane(1), QStringLiteral("等待导入"));
        EXPECT_TRUE(dialog.isModal());
        EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(dialog.parentWidget(), window.get());
        const ShadowWindow* around = shadow.shadowOf(&dialog);
        ASSERT_NE(around, nullptr);
        EXPECT_EQ(around->colour(), QColor(Qt::black));
        EXPECT_EQ(around->shadowSize(), 5);
        dialog.numbersEdit->setPlainText(QStringLiteral("typed, then closed"));
        QTest::mouseClick(dialog.closeButton, Qt::LeftButton);
    });
    // Closing adds no row and leaves the status 等待导入 that opening the window set.
    EXPECT_EQ(batchRowCount(), 0);
    EXPECT_EQ(pane(1), QStringLiteral("等待导入"));
    // The closed window goes on the event loop's next turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened[0].isNull());

    withImportWindow([&](ImportWindow& dialog) {
        // The box is empty on the second opening, so text typed before closing did not carry over.
        EXPECT_TRUE(dialog.numbersEdit->toPlainText().isEmpty());
        QTest::mouseClick(dialog.importButton, Qt::LeftButton);
        // Importing with an empty box shows one error message and keeps the window open for
        // another try.
        EXPECT_EQ(
            presenter.takeAll(),
            (std::vector<ShownMessage>{{QStringLiteral("您还未输入运单号，请输入后，再进行导入！"),
                                        QStringLiteral("导入运单"), MessageIcon::Error}}));
        EXPECT_TRUE(dialog.isVisible());
        QStringList ten;
        for (int i = 1; i <= 10; ++i)
            ten << QStringLiteral("7310012345%1").arg(i, 4, 10, QChar('0'));
        dialog.numbersEdit->setPlainText(ten.join(QChar('\n')));
        saveScreen("import-window.png");
        QTest::mouseClick(dialog.importButton, Qt::LeftButton);
    });
    waitForImports();
    EXPECT_EQ(batchRowCount(), 10);
    EXPECT_EQ(batchColumn(1).first(), QStringLiteral("73100123450001"));
}

// 清 空 empties the list, the run's records and the steps of the last
// query, and resets the value panes.
TEST_F(BatchImportTest, ClearResetsListPanesRecordsAndSteps) {
    services.setSteps(stepsNaming("C1", "运输中"));
    control<QLineEdit>("编辑框_运单号")->setText(QStringLiteral("C0"));
    click("超级按钮_单个查询");
    // A single query fills lastResult first, so the clear below has steps to drop.
    ASSERT_TRUE(waitUntil([this] { return !window->queryRunning(); }));
    ASSERT_FALSE(window->resultCopies().lastResult.times.empty());
    importTyped("C1\nC2");
    runBatchToEnd();
    ASSERT_EQ(window->resultCopies().batchRecords.size(), 2u);

    click("超级按钮_清空");
    EXPECT_EQ(batchRowCount(), 0);
    EXPECT_EQ(pane(1), QStringLiteral("待工作"));
    for (int p = 3; p <= 15; p += 2) EXPECT_EQ(pane(p), QString()) << p;
    EXPECT_TRUE(window->resultCopies().batchRecords.empty());
    EXPECT_TRUE(window->resultCopies().lastResult.times.empty());
    EXPECT_TRUE(window->resultCopies().lastResult.contexts.empty());
    // The company name stays after the clear while times and contexts are emptied.
    EXPECT_EQ(window->resultCopies().lastResult.companyName, gbk("中通"));
    // The shared copies behind queryLock are polled under the lock until they are empty, instead
    // of being read once right after the click.
    EXPECT_TRUE(waitUntil([] {
        const std::lock_guard<std::mutex> lock(queryLock);
        return batchRows.empty() && currentResult.times.empty() && currentResult.contexts.empty();
    }));
}

// Imports come back from their worker in any order and are appended in the
// order they were asked for; 清 空 drops those not appended yet.
TEST_F(BatchImportTest, ImportsKeepTheirOrderAndAClearDropsThoseNotIn) {
    // A 50000-character first line makes this import far longer than the two after it, which may
    // therefore come back first.
    const QString first = QString::fromStdString(std::string(50000, 'A').append("\nlast A"));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        click("超级按钮_清空");
        window->importBoxText(first);
        window->importBoxText(QStringLiteral("B"));
        dropFiles({{"c.txt", "C\n"}});
        const QStringList rows = batchColumn(1);
        // Row 0 is the long line; the rest must follow in the order the imports were asked for.
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows.mid(1), (QStringList{"last A", "B", "C"}));
    }
    window->importBoxText(first);
    window->importBoxText(QStringLiteral("B"));
    // Clearing before the imports are in drops both pending ones.
    click("超级按钮_清空");
    waitForImports();
    QTest::qWait(300);  // the workers of the dropped imports report meanwhile
    EXPECT_EQ(batchRowCount(), 0);
    // Pane 3 stays empty rather than showing 0, so neither dropped import updated the count.
    EXPECT_EQ(pane(3), QString());
}

}  // namespace
