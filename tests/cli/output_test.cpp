// What the commands write: the batch list as CSV, JSON Lines and .xlsx
// files, the JSON of a query, and the progress and summary texts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <tuple>

#include "cli/batch_output.h"
#include "cli/parcel_json.h"
#include "cli/run_progress.h"
#include "core/duration_text.h"
#include "core/history_text.h"
#include "text/charset.h"
#include "tracking/arrival_text.h"
#include "tracking/batch_list_model.h"
#include "tracking/failed_rows_shown.h"

namespace {

// An unreadable file gives empty bytes, so the byte checks fail cleanly rather than stopping the
// test.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Four rows, S1, F2, T3 and U4, in four states. Row 1 is answered with a signed record. Row 2 is
// reported with no record and no failure. Row 3 is never reported. Row 4 failed with HTTP 503.
// shown is a proxy over list, and the outputs differ depending on which of the two is written.
class BatchOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Report rows count from 1, so row 1 is S1 and row 4 is U4.
        list.appendRows({"S1", "F2", "T3", "U4"});
        RowReport signedRow;
        signedRow.row = 1;
        signedRow.ok = true;
        const std::string history =
            buildHistoryText({gbk("中通"),
                              {"2024-03-04 18:20:00", "2024-03-02 16:03:09"},
                              {gbk("快件已签收"), gbk("快件已揽收")}});
        signedRow.record = {"S1", gbk("中通"), history, gbk("2天2时"),
                            gbk("2024-03-04 18:20:00 快件已签收")};
        list.showReport(signedRow);
        RowReport failed;
        failed.row = 2;
        list.showReport(failed);
        RowReport unasked;
        unasked.row = 4;
        // A failure of kind HttpStatus with code 503 is written in the files as "服务器返回 HTTP 503".
        unasked.failure = {RequestFault::HttpStatus, 503};
        list.showReport(unasked);
        // records is indexed by row position. Only S1's record has content.
        records = {signedRow.record, {}, {}, {}};
        shown.setSourceModel(&list);
    }
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    QTemporaryDir folder;
    BatchListModel list;
    FailedRowsShown shown;
    std::vector<BatchRow> records;
};

TEST_F(BatchOutputTest, CsvIsTheListsExportOfTheRowsDone) {
    // A count of 2 writes only the first two rows. F2 then appears as 无物流信息 through list, and an
    // empty returned string means the write succeeded.
    ASSERT_EQ(writeBatchOutput(list, records, 2, BatchFormat::Csv, path("out.csv")), QString());
    EXPECT_EQ(fileBytes(path("out.csv")),
              QByteArray("\xEF\xBB\xBF序号,单号,所属公司,运单状态,运输耗时,停滞,预计送达\r\n"
                         "1,S1,中通,2024-03-04 18:20:00 快件已签收,2天2时,,\r\n"
                         "2,F2,,无物流信息,,,\r\n"));
    // Nothing is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.csv")});
}

TEST_F(BatchOutputTest, JsonLinesHoldOneObjectARowWithItsState) {
    // This writes all four rows through shown. T3, which was never reported, comes out as
    // no_information like F2, and only U4 carries a failure. failure is JSON null on every other
    // row.
    ASSERT_EQ(writeBatchOutput(shown, records, 4, BatchFormat::JsonLines, path("out.jsonl")),
              QString());
    const QList<QByteArray> lines = fileBytes(path("out.jsonl")).split('\n');
    // The final '\n' leaves a fifth, empty piece after the four object lines.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[4].isEmpty());
    // number, company, state, failure, latest, duration, row, steps.
    const std::tuple<const char*, const char*, const char*, QJsonValue, const char*, const char*,
                     int, qsizetype>
        expected[] = {
            {"S1", "中通", "signed", QJsonValue(), "2024-03-04 18:20:00 快件已签收", "2天2时", 1,
             2},
            {"F2", "", "no_information", QJsonValue(), "", "", 2, 0},
            {"T3", "", "no_information", QJsonValue(), "", "", 3, 0},
            {"U4", "", "failed", QStringLiteral("服务器返回 HTTP 503"), "", "", 4, 0},
        };
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        const QJsonObject line = QJsonDocument::fromJson(lines[r]).object();
        const auto& [number, company, state, failure, latest, duration, row, steps] = expected[r];
        EXPECT_EQ(line.value(QStringLiteral("number")).toString(), QString::fromUtf8(number));
        EXPECT_EQ(line.value(QStringLiteral("company")).toString(), QString::fromUtf8(company));
        EXPECT_EQ(line.value(QStringLiteral("state")).toString(), QString::fromUtf8(state));
        EXPECT_EQ(line.value(QStringLiteral("failure")), failure);
        EXPECT_EQ(line.value(QStringLiteral("latest")).toString(), QString::fromUtf8(latest));
        EXPECT_EQ(line.value(QStringLiteral("duration")).toString(), QString::fromUtf8(duration));
        EXPECT_EQ(line.value(QStringLiteral("row")).toInt(), row);
        EXPECT_EQ(line.value(QStringLiteral("steps")).toArray().size(), steps);
        // Nothing to estimate without a company.
        EXPECT_TRUE(line.value(QStringLiteral("eta")).isNull());
    }
}

// The window keeps 无物流信息 for every failed row; a written file says
// which rows could not be asked, and why.
TEST_F(BatchOutputTest, ARowThatCouldNotBeAskedSaysSoInTheFiles) {
    // Written through shown, U4's CSV row carries "查询失败：" and the reason. The list's own cell for
    // that row still reads 无物流信息.
    ASSERT_EQ(writeBatchOutput(shown, records, 4, BatchFormat::Csv, path("out.csv")), QString());
    EXPECT_TRUE(fileBytes(path("out.csv")).endsWith("4,U4,,查询失败：服务器返回 HTTP 503,,,\r\n"));
    EXPECT_EQ(list.index(3, columnIndex(BatchColumn::LatestStep)).data().toString(),
              QStringLiteral("无物流信息"));
}

// There are two targets that cannot be written: a folder named taken.csv and a path inside a
// folder that does not exist. Each of the three formats must report "无法写入文件：" followed by the
// target.
TEST_F(BatchOutputTest, AFileThatCannotBeWrittenIsTold) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken.csv")));
    for (const BatchFormat format : {BatchFormat::Csv, BatchFormat::JsonLines, BatchFormat::Xlsx}) {
        for (const QString& target : {path("taken.csv"), path("no-such-folder/out")}) {
            const QString told = writeBatchOutput(list, records, 3, format, target);
            EXPECT_TRUE(told.startsWith(QStringLiteral("无法写入文件：") + target))
                << told.toStdString();
        }
    }
    // The failed write must leave the folder taken.csv in place.
    EXPECT_TRUE(QFileInfo(path("taken.csv")).isDir());
}

TEST(ParcelJsonTest, StatesAreNamedAsTheCountersClassThem) {
    // Only an empty step counts as no_information. A step of one blank space is still a step, so
    // it counts as in_transit.
    const std::pair<const char*, const char*> cases[] = {
        {"快件已签收", "signed"},     {"派件员正在派件", "out_for_delivery"},
        {"收件人拒收", "problem"},    {"派送不成功", "problem"},
        {"快件已到达", "in_transit"}, {" ", "in_transit"},
        {"", "no_information"},
    };
    for (const auto& [step, name] : cases)
        EXPECT_EQ(deliveryStateName(classifyDeliveryState(gbk(step))), QString::fromUtf8(name))
            << step;
}

TEST(ParcelJsonTest, AQueryIsNumberCompanyStateDurationAndStepsNewestFirst) {
    SingleQueryOutcome outcome;
    // Status 1 with a result is an answered query. The duration runs from 2024-03-02 16:03:09 to
    // 2024-03-04 18:20:00, which is 2 days, 2 hours and 17 minutes, shown as "2天2时".
    outcome.status = 1;
    outcome.result = {gbk("中通"),
                      {"2024-03-04 18:20:00", "2024-03-02 16:03:09"},
                      {gbk("派件员：王 正在派件"), gbk("快件已揽收")}};
    outcome.historyText = buildHistoryText(outcome.result);
    const QJsonObject json = queryJson(QStringLiteral("N1"), outcome, {});
    EXPECT_EQ(json.value(QStringLiteral("number")).toString(), QStringLiteral("N1"));
    EXPECT_EQ(json.value(QStringLiteral("company")).toString(), QStringLiteral("中通"));
    EXPECT_EQ(json.value(QStringLiteral("state")).toString(), QStringLiteral("out_for_delivery"));
    EXPECT_EQ(json.value(QStringLiteral("duration")).toString(), QStringLiteral("2天2时"));
    const QJsonArray steps = json.value(QStringLiteral("steps")).toArray();
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[0].toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("派件员：王 正在派件"));
    EXPECT_EQ(steps[1].toObject().value(QStringLiteral("time_text")).toString(),
              QStringLiteral("2024-03-02 16:03:09"));
    // time is the step's text time read as ISO 8601, so it starts with "2024-03-02T16:03:09" and
    // any zone offset follows.
    EXPECT_TRUE(steps[1]
                    .toObject()
                    .value(QStringLiteral("time"))
                    .toString()
                    .startsWith(QStringLiteral("2024-03-02T16:03:09")));
    // jsonLine gives the object on a single line, ending in exactly one newline.
    EXPECT_TRUE(jsonLine(json).endsWith("]}\n"));
    EXPECT_EQ(jsonLine(json).count('\n'), 1);
}

// RunProgress is built for 5 rows, and 4 are done. OtherStep counts under 运输中 and NoInformation
// under 待揽收. finish(true) adds the 已停止 prefix for a stopped run.
TEST(RunProgressTest, TheSummaryCountsTheRowsDoneByState) {
    RunProgress progress(5, false);
    for (const DeliveryState state : {DeliveryState::Signed, DeliveryState::OtherStep,
                                      DeliveryState::NoInformation, DeliveryState::Signed})
        progress.rowDone(state);
    EXPECT_EQ(progress.done(), 4);
    EXPECT_EQ(progress.finish(true),
              QStringLiteral("已停止：完成 4/5 行：已签收 2，派送中 0，运输中 1，异常件 0，"
                             "待揽收 1；用时 0:00"));
}

// A dead network is no parcel awaiting pickup: 失败 stands apart.
TEST(RunProgressTest, RowsThatCouldNotBeAskedAreCountedApart) {
    // A failed row counts toward the rows done (3/3) but sits under 失败, never under 待揽收. 失败
    // appears in the line and the summary only here, where failures exist.
    RunProgress progress(3, false);
    progress.rowDone(DeliveryState::NoInformation);
    progress.rowFailed();
    progress.rowFailed();
    EXPECT_EQ(progress.done(), 3);
    EXPECT_EQ(progress.line(0),
              QStringLiteral("3/3 100% 已签收0 派送中0 运输中0 异常件0 待揽收1 失败2"));
    EXPECT_EQ(progress.finish(false),
              QStringLiteral("完成 3/3 行：已签收 0，派送中 0，运输中 0，异常件 0，待揽收 1，"
                             "失败 2；用时 0:00"));
}

TEST(RunProgressTest, TheLineTellsPositionTimeLeftRateAndCounts) {
    // line takes the elapsed time in milliseconds. At 0, the time left and the rate are left out.
    RunProgress progress(200, false);
    EXPECT_EQ(progress.line(0), QStringLiteral("0/200 0% 已签收0 派送中0 运输中0 异常件0 待揽收0"));
    for (int i = 0; i < 36; ++i) progress.rowDone(DeliveryState::OtherStep);
    progress.rowDone(DeliveryState::Problem);
    // 37 rows in 18.5 s: 2 a second, 163 left take 81 s.
    EXPECT_EQ(
        progress.line(18500),
        QStringLiteral("37/200 18% 剩余1:21 2.0行/秒 已签收0 派送中0 运输中36 异常件1 待揽收0"));
    // It fits a terminal of 80 columns whole.
    EXPECT_EQ(cutToColumns(progress.line(18500), 79), progress.line(18500));
}

// clockText gives m:ss under an hour and h:mm:ss from 3600 s up. cutToColumns counts a CJK
// character as two columns, so "已签收 12" keeps three characters in 6 columns and two in 5. A
// surrogate pair is never split: "a𠀀b" keeps "a𠀀" in 3 columns but only "a" in 2.
TEST(RunProgressTest, ClockAndColumns) {
    const std::pair<qint64, const char*> clocks[] = {{0, "0:00"},       {59, "0:59"},
                                                     {61, "1:01"},      {3599, "59:59"},
                                                     {3600, "1:00:00"}, {36061, "10:01:01"}};
    for (const auto& [seconds, text] : clocks)
        EXPECT_EQ(clockText(seconds), QString::fromUtf8(text)) << seconds;
    const std::tuple<const char*, int, const char*> cuts[] = {
        {"12/200 6%", 80, "12/200 6%"}, {"12/200 6%", 5, "12/20"}, {"已签收 12", 6, "已签收"},
        {"已签收 12", 5, "已签"},       {"a𠀀b", 3, "a𠀀"},        {"a𠀀b", 2, "a"}};
    for (const auto& [text, columns, cut] : cuts)
        EXPECT_EQ(cutToColumns(QString::fromUtf8(text), columns), QString::fromUtf8(cut))
            << text << " " << columns;
}

}  // namespace

namespace {

// The eta of a row: likely and latest as ISO 8601 with the local offset and
// the basis when a day was given; late with its basis and no days; neither
// without a basis.
TEST(ParcelJsonTest, EtaHoldsDaysBasisAndLateness) {
    // This estimate names a likely and a latest time with a basis. The basis object is compared
    // whole against three keys (company, origin, parcels), so the fourth basis value is not
    // written into it.
    ArrivalEstimate expected;
    expected.kind = ArrivalKind::Expected;
    expected.likely = readDateText("2024-03-12 14:00:00").value();
    expected.latest = readDateText("2024-03-13 17:00:00").value();
    expected.basis = {gbk("中通"), gbk("杭州"), 134, 0};
    const QJsonObject eta = arrivalJson(arrivalValue(expected)).toObject();
    const QDateTime likely =
        QDateTime::fromString(eta.value(QStringLiteral("likely")).toString(), Qt::ISODate);
    EXPECT_EQ(likely, QDateTime(QDate(2024, 3, 12), QTime(14, 0)));
    EXPECT_TRUE(eta.value(QStringLiteral("likely"))
                    .toString()
                    .contains(QRegularExpression(
                        QStringLiteral("^2024-03-12T14:00:00([+-]\\d\\d:\\d\\d|Z)$"))));
    EXPECT_EQ(QDateTime::fromString(eta.value(QStringLiteral("latest")).toString(), Qt::ISODate),
              QDateTime(QDate(2024, 3, 13), QTime(17, 0)));
    EXPECT_EQ(eta.value(QStringLiteral("basis")).toObject(),
              (QJsonObject{{QStringLiteral("company"), QStringLiteral("中通")},
                           {QStringLiteral("origin"), QStringLiteral("杭州")},
                           {QStringLiteral("parcels"), 134}}));
    // toBool(true) returns true when "late" is absent or not a bool. The check therefore requires
    // an explicit false.
    EXPECT_FALSE(eta.value(QStringLiteral("late")).toBool(true));

    ArrivalEstimate late = expected;
    late.kind = ArrivalKind::Late;
    // A late estimate has no days, so likely is null. A cleared origin is written as null, not as
    // an empty string.
    late.basis.origin.clear();
    const QJsonObject lateEta = arrivalJson(arrivalValue(late)).toObject();
    EXPECT_TRUE(lateEta.value(QStringLiteral("likely")).isNull());
    EXPECT_TRUE(
        lateEta.value(QStringLiteral("basis")).toObject().value(QStringLiteral("origin")).isNull());
    EXPECT_TRUE(lateEta.value(QStringLiteral("late")).toBool());

    ArrivalEstimate none;
    none.kind = ArrivalKind::NoBasis;
    const QJsonObject noBasis = arrivalJson(arrivalValue(none)).toObject();
    EXPECT_TRUE(noBasis.value(QStringLiteral("basis")).isNull());
    EXPECT_FALSE(noBasis.value(QStringLiteral("late")).toBool(true));
    // A default-constructed estimate gives a null eta, not an object.
    EXPECT_TRUE(arrivalJson(arrivalValue({})).isNull());
}

}  // namespace
