// Import into the batch list through the import window and by dropped files,
// and 清 空.
#include "batch_window_fixture.h"
#include "sheets/xlsx_writer.h"
#include "tracking/gbk_qstring.h"

#include <future>

namespace {

class BatchImportTest : public BatchWindowTest {
  protected:
    // Checks that the list holds exactly `rows`, numbered from 1, with
    // their other columns empty, and what the status bar says of them: an
    // import that gives no rows never says 导入成功.
    void expectImported(const QStringList& rows) {
        EXPECT_EQ(batchColumn(BatchColumn::Waybill), rows);
        QStringList numbers;
        for (int r = 1; r <= rows.size(); ++r) numbers << QString::number(r);
        EXPECT_EQ(batchColumn(BatchColumn::Serial), numbers);
        for (BatchColumn column :
             {BatchColumn::Company, BatchColumn::LatestStep, BatchColumn::Duration})
            EXPECT_EQ(batchColumn(column).join(QString()), QString());
        EXPECT_EQ(pane(3), rows.isEmpty() ? QString() : QString::number(rows.size()));
        if (rows.isEmpty())
            EXPECT_NE(pane(1), QStringLiteral("导入成功"));
        else
            EXPECT_EQ(pane(1), QStringLiteral("导入成功"));
    }
};

// One import into an empty list: typed into the window (lines ended as the
// box ends them) or dropped as files, and the rows it must give. Changed
// with the import rules: empty lines and lines of blanks give no row, a
// line of notes without a waybill none either, and a UTF-16 file is
// decoded.
struct ImportCase {
    const char* what;
    std::string typed;                                     // when not dropping
    std::vector<std::pair<QString, std::string>> dropped;  // name, bytes
    QStringList rows;
};

TEST_F(BatchImportTest, ImportsFollowTheLineRules) {
    QStringList ten;
    std::string typedTen;
    for (int i = 0; i < 10; ++i) {
        ten << QStringLiteral("7310012345678%1").arg(i);
        typedTen += ten.back().toStdString() + (i < 9 ? "\n" : "");
    }
    const std::string utf16{
        "\xff\xfe"
        "A\0\n\0B\0",
        8};
    const ImportCase cases[] = {
        {"A, three line breaks, B", "A\n\n\nB", {}, {"A", "B"}},
        {"a leading line break", "\nA", {}, {"A"}},
        {"a single line break", "\n", {}, {}},
        {"ten numbers one per line", typedTen, {}, ten},
        {"a line of blanks and a final break", "A\n  \nB\n", {}, {"A", "B"}},
        {"Chinese text", "中通\n韵达", {}, {"中通", "韵达"}},
        {"notes without a waybill", "中通 1\n韵达 2", {}, {}},
        {"a file with LF ends", {}, {{"lf.txt", "A\nB\nC\n"}}, {"A", "B", "C"}},
        {"a file with CR LF ends", {}, {{"crlf.txt", "A\r\nB\r\nC\r\n"}}, {"A", "B", "C"}},
        {"a file with an empty line", {}, {{"gap.txt", "A\n\nB"}}, {"A", "B"}},
        {"a GBK file", {}, {{"gbk.txt", gbk("中通\r\n韵达")}}, {"中通", "韵达"}},
        {"a bare CR", {}, {{"cr.txt", "A\rB\n"}}, {"A\rB"}},
        {"a UTF-16 file", {}, {{"utf16.txt", utf16}}, {"A", "B"}},
        {"two files at once", {}, {{"one.txt", "A\nB"}, {"two.txt", "C\r\n"}}, {"A", "B", "C"}},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.what);
        click("超级按钮_清空");
        ASSERT_EQ(batchRowCount(), 0);
        if (c.dropped.empty())
            importTyped(c.typed);
        else
            dropFiles(c.dropped);
        expectImported(c.rows);
    }
    EXPECT_TRUE(presenter.takeAll().empty());
}

std::string utf16le(const QString& text, bool bigEndian = false) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const QChar c : text) {
        const char low = static_cast<char>(c.unicode() & 0xFF);
        const char high = static_cast<char>(c.unicode() >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

std::string workbookBytes(const QString& folder,
                          const std::vector<std::vector<std::string>>& rows) {
    const QString path = folder + QStringLiteral("/made.xlsx");
    XlsxTable table{"订单", rows.front(), {rows.begin() + 1, rows.end()}};
    EXPECT_EQ(writeXlsx(QFile::encodeName(path).toStdString(), table), "");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

// Sellers' files as Windows tools and shop back-ends write them, each
// dropped as a file and, where it is text, pasted: the rows they give.
TEST_F(BatchImportTest, SellersFilesGiveTheirWaybills) {
    const QString threeNumbers =
        QStringLiteral("73100000010001\r\n73100000010002\r\n73100000010003\r\n");
    const QStringList three{"73100000010001", "73100000010002", "73100000010003"};
    const QString named =
        QStringLiteral("73100000010001 王小明\n73100000010002 李四\n73100000010003 赵六\n");
    const QString shop = QStringLiteral(
        "订单号,收件人,快递公司,快递单号,发货时间\r\n"
        "202403040001,\"王小明\",中通,73100000010001,2024-03-04 10:00\r\n"
        "\"202403040002\",\"李四, 三楼\",\"圆通\",\"73100000010002\",\"2024-03-04\"\r\n"
        "202403040003,赵六,韵达,\"73100000010003\",\r\n");
    const struct {
        const char* what;
        std::string bytes;  // the dropped file
        QString pasted;     // the same as text; empty: not pasted
        QStringList rows;
    } cases[] = {
        {"UTF-16 LE with BOM", utf16le(threeNumbers), threeNumbers, three},
        {"UTF-16 BE with BOM", utf16le(threeNumbers, true), threeNumbers, three},
        {"UTF-8 without BOM, LF, a name after each number", named.toStdString(), named, three},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + threeNumbers.toStdString(), threeNumbers, three},
        {"GBK with CR LF", toGbk(named), named, three},
        {"trailing blanks, a tab, full-width digits",
         "73100000010001  \r\n73100000010002\t\n" +
             toGbk(QStringLiteral("７３１００００００１０００３")),
         QStringLiteral("73100000010001  \n73100000010002\t\n７３１００００００１０００３"), three},
        {"blank lines",
         "\n73100000010001\n\n  \n73100000010002\n\n",
         QStringLiteral("\n73100000010001\n\n  \n73100000010002\n"),
         {"73100000010001", "73100000010002"}},
        {"shop CSV in GBK", toGbk(shop), shop, three},
        {"shop CSV in UTF-8", shop.toStdString(), {}, three},
        {"shop CSV in UTF-8 with BOM", "\xEF\xBB\xBF" + shop.toStdString(), {}, three},
        {"shop export as tab-separated text",
         QStringLiteral("收件人\t物流单号\n王小明\t73100000010001\n李四\t73100000010002\n")
             .toStdString(),
         QStringLiteral("收件人\t物流单号\n王小明\t73100000010001\n李四\t73100000010002\n"),
         {"73100000010001", "73100000010002"}},
        {"shop export as .xlsx",
         workbookBytes(runDir.path(), {{"订单号", "收件人", "快递公司", "快递单号", "发货时间"},
                                       {"202403040001", "王小明", "中通", "73100000010001", ""},
                                       {"202403040002", "李四", "圆通", "73100000010002", ""},
                                       {"202403040003", "赵六", "韵达", "73100000010003", ""}}),
         {},
         three},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        click("超级按钮_清空");
        dropFiles({{QStringLiteral("seller.dat"), c.bytes}});
        expectImported(c.rows);
        if (c.pasted.isEmpty()) continue;
        click("超级按钮_清空");
        controllers->batch.importPastedText(c.pasted);
        waitForImports();
        expectImported(c.rows);
    }
    EXPECT_TRUE(presenter.takeAll().empty());
}

// The box of one file that gives nothing: its path, the reason, what to do.
QString unreadBox(const QString& path, const QString& reason, const QString& advice) {
    return QStringLiteral("无法读取文件：") + QDir::toNativeSeparators(path) + u'\n' + reason +
           u'\n' + advice;
}

const QString kSaveAs = QStringLiteral("请另存为 .xlsx 或 .csv 后再导入");

// A file no import can read appends nothing and says so, once, by name and
// reason; the files dropped with it still come in, in their order, and
// what cannot be read of them shares one box. Changed: the box gives the
// reason.
TEST_F(BatchImportTest, UnreadableFilesAreNamedInOneErrorBoxEach) {
    const struct {
        const char* name;
        std::string bytes;
        QString reason;
    } cases[] = {
        {"old.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12),
         QStringLiteral("文件格式无法识别")},
        {"photo.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
         QStringLiteral("文件格式无法识别")},
        {"sheetless.xlsx", workbookBytes(runDir.path(), {{"单号"}}),
         QStringLiteral("工作簿中没有工作表")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        click("超级按钮_清空");
        std::string bytes = c.bytes;
        if (std::string_view(c.name).ends_with(".xlsx")) {
            // The workbook without its sheet part: the part's name is spoilt.
            ASSERT_NE(bytes.find("xl/worksheets/sheet1.xml"), std::string::npos);
            for (std::size_t i = bytes.find("xl/worksheets/sheet1.xml"); i != std::string::npos;
                 i = bytes.find("xl/worksheets/sheet1.xml", i + 1))
                bytes[i + 14] = 'Q';  // sheet1.xml becomes Qheet1.xml
        }
        dropFiles({{QString::fromUtf8(c.name), bytes}});
        EXPECT_EQ(batchRowCount(), 0);
        EXPECT_EQ(pane(1), QStringLiteral("待工作"));
        EXPECT_EQ(presenter.takeAll(),
                  (std::vector<ShownMessage>{
                      {unreadBox(runDir.filePath(QString::fromUtf8(c.name)), c.reason, kSaveAs),
                       QStringLiteral("导入运单"), MessageIcon::Error}}));
    }
    click("超级按钮_清空");
    dropFiles(
        {{"a.txt", "A\n"}, {"old.xls", cases[0].bytes}, {"b.txt", "B\n"}, {"nothing.txt", "\n\n"}});
    EXPECT_EQ(batchColumn(BatchColumn::Waybill), (QStringList{"A", "B"}));
    EXPECT_EQ(presenter.takeAll(),
              (std::vector<ShownMessage>{
                  {unreadBox(runDir.filePath(QStringLiteral("old.xls")),
                             QStringLiteral("文件格式无法识别"), kSaveAs) +
                       QStringLiteral("\n\n") +
                       unreadBox(runDir.filePath(QStringLiteral("nothing.txt")),
                                 QStringLiteral("文件中没有运单号"),
                                 QStringLiteral("请确认文件中有运单号一列后再导入")),
                   QStringLiteral("导入运单"), MessageIcon::Error}}));
}

TEST_F(BatchImportTest, RowsContinueAfterEarlierImportsAndPaneThreeCountsThemAll) {
    importTyped("A1\nA2\nA3");
    dropFiles({{"more.txt", "B1\nB2\n"}});
    EXPECT_EQ(batchColumn(BatchColumn::Serial), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(batchColumn(BatchColumn::Waybill), (QStringList{"A1", "A2", "A3", "B1", "B2"}));
    EXPECT_EQ(pane(3), QStringLiteral("5"));
    // The list shows its last row.
    const QRect last = batchList()->visualRect(batchList()->model()->index(4, 0));
    EXPECT_TRUE(batchList()->viewport()->rect().contains(last));
}

// Changed: an empty file, one cut at a zero byte, a missing file and a
// folder each get their box; nothing is appended, and the rows before a
// zero byte are.
TEST_F(BatchImportTest, EmptyMissingAndOtherFilesAreEachNamed) {
    importTyped("A");
    setStatusPaneText(window->findChild<QWidget*>(QStringLiteral("状态条1")), 1,
                      QStringLiteral("marker"));
    dropFiles({{"empty.txt", ""}, {"zero.txt", std::string("\0A", 2)}});
    const QString missing = runDir.filePath(QStringLiteral("missing.txt"));
    controllers->batch.importFiles({missing});
    controllers->batch.importFiles({runDir.path()});
    waitForImports();
    EXPECT_EQ(batchColumn(BatchColumn::Waybill), QStringList{"A"});
    EXPECT_EQ(pane(1), QStringLiteral("marker"));
    EXPECT_EQ(pane(3), QStringLiteral("1"));
    const QString cut = QStringLiteral("文件中有零字节，其后的内容未导入");
    const QString cutAdvice = QStringLiteral("请检查文件，将其余运单号另行导入");
    EXPECT_EQ(presenter.takeAll(),
              (std::vector<ShownMessage>{
                  {unreadBox(runDir.filePath(QStringLiteral("empty.txt")),
                             QStringLiteral("文件中没有运单号"),
                             QStringLiteral("请确认文件中有运单号一列后再导入")) +
                       QStringLiteral("\n\n") +
                       unreadBox(runDir.filePath(QStringLiteral("zero.txt")), cut, cutAdvice),
                   QStringLiteral("导入运单"), MessageIcon::Error},
                  {unreadBox(missing, QStringLiteral("文件不存在"),
                             QStringLiteral("请确认文件仍在原处后再导入")),
                   QStringLiteral("导入运单"), MessageIcon::Error},
                  {unreadBox(runDir.path(), QStringLiteral("不是普通文件（文件夹、管道或设备）"),
                             QStringLiteral("请拖入保存好的 .xlsx、.csv 或 .txt 文件")),
                   QStringLiteral("导入运单"), MessageIcon::Error}}));
    dropFiles({{"part.txt", std::string("B\n\0C\n", 5)}});
    EXPECT_EQ(batchColumn(BatchColumn::Waybill), (QStringList{"A", "B"}));
    EXPECT_EQ(presenter.takeAll(),
              (std::vector<ShownMessage>{
                  {unreadBox(runDir.filePath(QStringLiteral("part.txt")), cut, cutAdvice),
                   QStringLiteral("导入运单"), MessageIcon::Error}}));
}

// A drag that carries no local file is not taken.
TEST_F(BatchImportTest, OnlyLocalFilesAreAcceptedAsDrops) {
    QMimeData data;
    data.setText(QStringLiteral("73100123456789"));
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(batchList()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(batchRowCount(), 0);
}

// Also saves the window with ten numbers typed as import-window.png (see
// saveScreen).
TEST_F(BatchImportTest, ImportWindowIsModalNewEachTimeAndShadowed) {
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
    EXPECT_EQ(batchRowCount(), 0);
    EXPECT_EQ(pane(1), QStringLiteral("等待导入"));
    // The closed window goes on the event loop's next turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened[0].isNull());

    withImportWindow([&](ImportWindow& dialog) {
        EXPECT_TRUE(dialog.numbersEdit->toPlainText().isEmpty());
        QTest::mouseClick(dialog.importButton, Qt::LeftButton);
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
    EXPECT_EQ(batchColumn(BatchColumn::Waybill).first(), QStringLiteral("73100123450001"));
}

// 清 空 empties the list, the run's records and the steps the last query
// left (its company stays), and resets the value panes.
TEST_F(BatchImportTest, ClearResetsListPanesRecordsAndSteps) {
    services.setSteps(stepsNaming("C1", "运输中"));
    control<QLineEdit>("编辑框_运单号")->setText(QStringLiteral("C0"));
    click("超级按钮_单个查询");
    ASSERT_TRUE(waitUntil([this] { return !controllers->query.running(); }));
    ASSERT_FALSE(lastResult.times.empty());
    importTyped("C1\nC2");
    runBatchToEnd();
    ASSERT_EQ(controllers->batch.records().size(), 2u);
    ASSERT_FALSE(lastResult.times.empty());
    {
        const std::lock_guard<std::mutex> lock(state->lock);
        ASSERT_EQ(state->batchRows.size(), 2u);
        ASSERT_FALSE(state->currentResult.times.empty());
    }

    click("超级按钮_清空");
    EXPECT_EQ(batchRowCount(), 0);
    EXPECT_EQ(pane(1), QStringLiteral("待工作"));
    for (int p = 3; p <= 15; p += 2) EXPECT_EQ(pane(p), QString()) << p;
    EXPECT_TRUE(controllers->batch.records().empty());
    EXPECT_TRUE(waitUntil([this] {
        const std::lock_guard<std::mutex> lock(state->lock);
        return state->batchRows.empty() && state->currentResult.times.empty() &&
               state->currentResult.contexts.empty();
    }));
    const std::lock_guard<std::mutex> lock(state->lock);
    EXPECT_EQ(state->currentResult.companyName, gbk("中通"));
}

// Imports come back from their worker in any order and are appended in the
// order they were asked for; 清 空 drops those not appended yet.
TEST_F(BatchImportTest, ImportsKeepTheirOrderAndAClearDropsThoseNotIn) {
    // Changed with the import rules: "last A" would be a line of notes now;
    // and with the bounds: a line over 64 characters gives no row, so the
    // slow first import is many short lines.
    const QString first = QStringLiteral("A\n").repeated(50000) + QStringLiteral("last-A");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        click("超级按钮_清空");
        controllers->batch.importText(first);
        controllers->batch.importText(QStringLiteral("B"));
        dropFiles({{"c.txt", "C\n"}});
        const QStringList rows = batchColumn(BatchColumn::Waybill);
        ASSERT_EQ(rows.size(), 50003);
        EXPECT_EQ(rows.mid(50000), (QStringList{"last-A", "B", "C"}));
    }
    controllers->batch.importText(first);
    controllers->batch.importText(QStringLiteral("B"));
    click("超级按钮_清空");
    waitForImports();
    QTest::qWait(300);  // the workers of the dropped imports report meanwhile
    EXPECT_EQ(batchRowCount(), 0);
    EXPECT_EQ(pane(3), QString());
}

// A file whose reading stalls (a network mount that stopped answering)
// is given up after the limit with its box, and the imports asked for
// after it come in, in order; its reading, returning at last, adds nothing.
class StalledImportTest : public BatchImportTest {
  protected:
    StalledImportTest() {
        importStall = std::chrono::milliseconds(300);
        readFile = [gate = gate_](const std::string& path, ImportProgress& progress) {
            if (path.ends_with("stalled.txt")) gate->get_future().wait();
            return readImportFile(path, progress);
        };
    }
    ~StalledImportTest() override { release(); }
    void release() {
        if (!released_) gate_->set_value();
        released_ = true;
    }
    std::shared_ptr<std::promise<void>> gate_ = std::make_shared<std::promise<void>>();
    bool released_ = false;
};

TEST_F(StalledImportTest, AStalledReadIsGivenUpAndTheQueueGoesOn) {
    QMimeData data;
    const QString stalled = runDir.filePath(QStringLiteral("stalled.txt"));
    QFile file(stalled);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("73100000010009\n");
    file.close();
    controllers->batch.importFiles({stalled});
    dropFiles({{"after.txt", "73100000010001\n"}});
    importTyped("73100000010002");
    EXPECT_EQ(batchColumn(BatchColumn::Waybill), (QStringList{"73100000010001", "73100000010002"}));
    EXPECT_EQ(
        presenter.takeAll(),
        (std::vector<ShownMessage>{{unreadBox(stalled, QStringLiteral("读取超时（10 秒没有进展）"),
                                              QStringLiteral("请将文件复制到本机后再导入")),
                                    QStringLiteral("导入运单"), MessageIcon::Error}}));
    release();
    QTest::qWait(300);  // the given-up reader reports meanwhile
    EXPECT_EQ(batchColumn(BatchColumn::Waybill), (QStringList{"73100000010001", "73100000010002"}));
    EXPECT_TRUE(presenter.takeAll().empty());
}

}  // namespace
