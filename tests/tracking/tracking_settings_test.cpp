/*
 * Tests how TrackingSettings reads and writes its INI file. A file that cannot be read yields the
 * defaults, and what one instance writes is read back by a fresh instance on the same path. A
 * stored interval is accepted only when it is one of kIntervalChoices, and anything else reads as
 * off. intervalText names each choice as the menu does.
 */
#include "tracking/tracking_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace std::chrono_literals;

// A settings file that is missing, is a folder, or holds no settings gives
// the defaults: 自动追踪 off, 变化时通知 on, no pass yet.
TEST(TrackingSettings, AFileThatCannotBeReadGivesTheDefaults) {
    QTemporaryDir folder;
    // A folder carrying a settings file's name is one of the unreadable cases.
    QDir(folder.path()).mkdir(QStringLiteral("a-folder.ini"));
    QFile garbage(folder.filePath(QStringLiteral("garbage.ini")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The explicit length keeps the leading NUL byte, where writing the literal as a C string
    // would stop.
    garbage.write("\x00\xff\xfe[[[=\n\x01", 10);
    garbage.close();
    for (const char* name : {"missing.ini", "a-folder.ini", "garbage.ini"}) {
        SCOPED_TRACE(name);
        const TrackingSettings settings(folder.filePath(QString::fromUtf8(name)));
        EXPECT_EQ(settings.autoInterval(), 0s);
        EXPECT_TRUE(settings.notifyManualPasses());
        EXPECT_FALSE(settings.lastPass().isValid());
    }
}

TEST(TrackingSettings, ChoicesAndTheLastPassAreKept) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("settings.ini"));
    // The time is 90 seconds back, and it is compared below in whole seconds only.
    const QDateTime at = QDateTime::currentDateTime().addSecs(-90);
    {
        TrackingSettings settings(file);
        settings.setAutoInterval(2h);
        settings.setNotifyManualPasses(false);
        // The second argument marks the pass as timed, which lastPassTimed reports back.
        settings.setLastPass(at, true);
    }
    const TrackingSettings again(file);
    EXPECT_EQ(again.autoInterval(), 2h);
    EXPECT_FALSE(again.notifyManualPasses());
    EXPECT_EQ(again.lastPass().toSecsSinceEpoch(), at.toSecsSinceEpoch());
    EXPECT_TRUE(again.lastPassTimed());
}

// Only the intervals the menu offers are taken from the file; any other
// value (a second, a huge count, text) reads as off.
TEST(TrackingSettings, AnIntervalTheMenuDoesNotOfferReadsAsOff) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("settings.ini"));
    const struct {
        const char* stored;
        std::chrono::seconds interval;
    } cases[] = {
        {"1800", 30min}, {"21600", 6h}, {"1", 0s},        {"10000000000", 0s},
        {"-3600", 0s},   {"3601", 0s},  {"one hour", 0s}, {"99999999999999999999", 0s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        QFile ini(file);
        // Truncate rewrites the file for each case, so no earlier value is left over.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArray("[autoTracking]\nintervalSeconds=") + c.stored + "\n");
        ini.close();
        // Only 1800 and 21600 are menu choices. 3601 is one second past an hour, and
        // 99999999999999999999 is beyond 64-bit range; both read as 0s, like the negative, tiny,
        // huge and text values.
        EXPECT_EQ(TrackingSettings(file).autoInterval(), c.interval);
    }
}

TEST(TrackingSettings, IntervalsAreNamedAsTheMenuShowsThem) {
    QStringList names;
    for (const int seconds : TrackingSettings::kIntervalChoices)
        names << intervalText(std::chrono::seconds(seconds));
    // The choices are named in their stored order, and 0 seconds is named 关闭.
    EXPECT_EQ(names, (QStringList{"关闭", "每 30 分钟", "每 1 小时", "每 2 小时", "每 6 小时"}));
}

}  // namespace
