// What the machine outputs say of a parcel: the same fields, with the same
// values, whether it comes from query --json, batch's JSON Lines, watch
// list --json or watch pass --json; a pass that could not ask a service
// keeps the parcel's stored steps; and a watch list that does not exist
// yet is made from the template the command carries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>

#include "cli/run_command.h"
#include "command_run.h"
#include "fake_tracking_services.h"
#include "store/watch_store.h"
#include "text/charset.h"

namespace {

// The fields every machine output gives a parcel.
const char* const kParcelFields[] = {"number",    "company",     "state",           "failure",
                                     "latest",    "duration",    "stalled_seconds", "stalled",
                                     "attention", "pickup_code", "pickup_place",    "courier_phone",
                                     "steps"};

// Copies only the shared fields out of one output's object, so outputs with extra keys such as
// news compare equal on what they hold in common. A missing field is reported by its name and the
// test goes on.
QJsonObject parcelFields(const QJsonObject& object) {
    QJsonObject fields;
    for (const char* name : kParcelFields) {
        const QString key = QString::fromUtf8(name);
        EXPECT_TRUE(object.contains(key)) << name;
        fields.insert(key, object.value(key));
    }
    return fields;
}

class ParcelFieldsTest : public ::testing::Test {
  protected:
    // The folder is narrowed to owner-only before anything is made in it, since the last test
    // shows a folder others may write in is refused. A zero rowPause keeps runs from waiting
    // between rows, and the settings file lives inside the temporary folder.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0700), 0);
        environment.hosts = services.hosts();
        environment.rowPause = std::chrono::milliseconds(0);
        environment.settingsFile = folder.filePath(QStringLiteral("settings.ini"));
    }
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    Ran run(const QStringList& arguments) { return runCommand(arguments, environment); }
    // Prefixes "watch --database <folder>/lists/new.db", so every watch call in one test shares
    // one database. Each test must make the lists folder first.
    Ran watch(const QStringList& arguments) {
        return run(QStringList{QStringLiteral("watch"), QStringLiteral("--database"),
                               path("lists/new.db")} +
                   arguments);
    }
    // Text that is not JSON gives a null document, whose object() and array() are empty, so the
    // checks that follow fail rather than crash.
    static QJsonDocument json(const std::string& text) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(text));
    }

    QTemporaryDir folder;
    FakeTrackingServices services;
    CommandEnvironment environment;
};

TEST_F(ParcelFieldsTest, EveryMachineOutputGivesAParcelTheSameFields) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("lists")));
    // Steps run newest first. The newest one is signed, so state is "signed" and attention is
    // null. The pickup code 8-2-3015 comes from an older step.
    services.setStepsForNumber("N1", {{"2026-12-14 14:41:03", "快件已签收，签收人：本人"},
                                      {"2026-12-13 09:00:00", "快件已到菜鸟驿站，取件码 8-2-3015"},
                                      {"2026-12-11 08:00:00", "快件已揽收"}});
    const Ran query =
        run({QStringLiteral("query"), QStringLiteral("--json"), QStringLiteral("N1")});
    ASSERT_EQ(query.status, 0) << query.err;
    // The fields of query --json are the reference that batch, watch list and watch pass are held
    // against.
    const QJsonObject queried = parcelFields(json(query.out).object());
    EXPECT_EQ(queried.value(QStringLiteral("state")).toString(), QStringLiteral("signed"));
    EXPECT_EQ(queried.value(QStringLiteral("pickup_code")).toString(), QStringLiteral("8-2-3015"));
    EXPECT_TRUE(queried.value(QStringLiteral("attention")).isNull());
    const QJsonArray steps = queried.value(QStringLiteral("steps")).toArray();
    ASSERT_EQ(steps.size(), 3);
    // time carries a local UTC offset such as +08:00, so only its form is matched. time_text keeps
    // the service's own text as it came.
    EXPECT_TRUE(steps[0]
                    .toObject()
                    .value(QStringLiteral("time"))
                    .toString()
                    .contains(QRegularExpression(
                        QStringLiteral("^2026-12-14T14:41:03[+-]\\d\\d:\\d\\d$"))));
    EXPECT_EQ(steps[0].toObject().value(QStringLiteral("time_text")).toString(),
              QStringLiteral("2026-12-14 14:41:03"));

    QFile numbers(path("numbers.txt"));
    ASSERT_TRUE(numbers.open(QIODevice::WriteOnly));
    numbers.write("N1\n");
    numbers.close();
    // numbers.txt holds one number, so out.jsonl holds one line and the whole file parses as a
    // single JSON object.
    const Ran batch = run(
        {QStringLiteral("batch"), QStringLiteral("-o"), path("out.jsonl"), path("numbers.txt")});
    ASSERT_EQ(batch.status, 0) << batch.err;
    QFile lines(path("out.jsonl"));
    ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
    EXPECT_EQ(parcelFields(QJsonDocument::fromJson(lines.readAll()).object()), queried);

    // Adding stores the steps N1 has now, so the list row must match the query made from the same
    // steps.
    ASSERT_EQ(watch({QStringLiteral("add"), QStringLiteral("N1")}).status, 0);
    const Ran listed = watch({QStringLiteral("list"), QStringLiteral("--json")});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const QJsonArray rows = json(listed.out).array();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(parcelFields(rows[0].toObject()), queried);

    // A newer step at 18:00 makes the next pass report N1 with news "moved".
    services.setStepsForNumber("N1", {{"2026-12-14 18:00:00", "快件已签收，退回后再次签收"},
                                      {"2026-12-14 14:41:03", "快件已签收，签收人：本人"}});
    const Ran passed = watch({QStringLiteral("pass"), QStringLiteral("--json")});
    ASSERT_EQ(passed.status, 0) << passed.err;
    const QJsonArray told = json(passed.out).array();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].toObject().value(QStringLiteral("news")).toString(), QStringLiteral("moved"));
    const Ran again =
        run({QStringLiteral("query"), QStringLiteral("--json"), QStringLiteral("N1")});
    // After the pass has saved the new steps, its output and a fresh query agree field for field.
    EXPECT_EQ(parcelFields(told[0].toObject()), parcelFields(json(again.out).object()));
}

// The command line and the window share the tracking controller's pass; a
// parcel whose service could not be asked keeps its stored steps, is named,
// and makes the exit 3.
TEST_F(ParcelFieldsTest, APassThatCouldNotAskKeepsTheStoredSteps) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("lists")));
    services.setStepsForNumber("W1", {{"2026-12-14 09:00:00", "快件已到达【杭州转运中心】"}});
    ASSERT_EQ(watch({QStringLiteral("add"), QStringLiteral("W1")}).status, 0);
    WatchStore store;
    ASSERT_EQ(store.openFile(path("lists/new.db").toStdString()).health, StoreHealth::Usable);
    const std::string stored = store.readStoredHistory("W1");
    // The stored history is held in GBK, so the station name is searched for in its gbk() form.
    ASSERT_NE(stored.find(gbk("杭州转运中心")), std::string::npos);

    // From here on N1's service answers with a fault, which stderr names as HTTP 503.
    services.setFaultForNumber("W1", FakeFault::Unavailable);
    const Ran passed = watch({QStringLiteral("pass"), QStringLiteral("--json")});
    EXPECT_EQ(passed.status, 3);
    EXPECT_NE(passed.err.find("morvane-track: W1: 查询失败：服务器返回 HTTP 503\n"),
              std::string::npos)
        << passed.err;
    EXPECT_NE(passed.err.find("待揽收 0，失败 1；"), std::string::npos) << passed.err;
    // The failed pass leaves the stored history unchanged byte for byte.
    EXPECT_EQ(store.readStoredHistory("W1"), stored);
    const QJsonArray told = json(passed.out).array();
    ASSERT_EQ(told.size(), 1);
    const QJsonObject failed = told[0].toObject();
    EXPECT_EQ(failed.value(QStringLiteral("news")).toString(), QStringLiteral("failed"));
    EXPECT_EQ(failed.value(QStringLiteral("state")).toString(), QStringLiteral("failed"));
    // The one step in the output is the stored step, kept from before the failure.
    EXPECT_EQ(failed.value(QStringLiteral("steps")).toArray().size(), 1);
}

TEST_F(ParcelFieldsTest, ANewDatabaseIsMadeFromTheTemplateTheCommandCarries) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("lists")));
    // Listing a database that does not exist yet makes it rather than failing.
    const Ran listed = watch({QStringLiteral("list")});
    EXPECT_EQ(listed.status, 0) << listed.err;
    struct stat made {};
    ASSERT_EQ(::stat(QFile::encodeName(path("lists/new.db")).constData(), &made), 0);
    // The new file is readable and writable only by its owner.
    EXPECT_EQ(made.st_mode & 0777, 0600u);
    services.setStepsForNumber("A1", {{"2026-12-14 09:00:00", "快件已揽收"}});
    // Adding to the new file succeeds, so the made database is usable and not just present.
    EXPECT_EQ(watch({QStringLiteral("add"), QStringLiteral("A1")}).status, 0);

    // A folder others may write in is refused, and nothing is made there.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("shared")));
    // The mode is set with chmod because mkdir's mode is narrowed by the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(path("shared")).constData(), 0777), 0);
    const Ran refused = run({QStringLiteral("watch"), QStringLiteral("--database"),
                             path("shared/new.db"), QStringLiteral("list")});
    // The refusal exits 1, and its message begins with the database path.
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.starts_with("morvane-track: " + path("shared/new.db").toStdString()))
        << refused.err;
    EXPECT_FALSE(QFile::exists(path("shared/new.db")));

    // A copy of the command in a folder of its own, no follow.db beside it.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("copy")));
    // With no --database given, the run makes follow.db in path("copy"), the first of
    // environment.programPlaces.
    environment.programPlaces = {path("copy"), path("system"), path("no-template.db")};
    const Ran copied = run({QStringLiteral("watch"), QStringLiteral("list")});
    EXPECT_EQ(copied.status, 0) << copied.err;
    EXPECT_TRUE(QFile::exists(path("copy/follow.db")));
}

}  // namespace
