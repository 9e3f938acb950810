// The words the store's outcomes come to are the boxes the store itself
// used to show: the same text, title and icon for every outcome, and none
// where a statement never ran.
#include "tracking/watch_messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "text/charset.h"

namespace {

// The expected box is written in UTF-8 and turned into GBK with gbk() before the test compares it,
// because the messages carry GBK text.
struct Box {
    const char* text;   // UTF-8; nullptr: the outcome's reason as given
    const char* title;  // UTF-8
    MessageIcon icon;
};

// The message is a lambda, so each function under test runs only inside its own parameterised
// test. A nullopt in expected means the function must return no message at all.
struct MessageCase {
    const char* name;
    std::function<std::optional<UserMessage>()> message;
    std::optional<Box> expected;  // nullopt: nothing is shown
};

// gtest finds this overload by argument-dependent lookup, so a failing case prints as its name
// rather than as the raw bytes of the struct.
void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.name; }

// Every outcome() carries this read-only refusal of /x/follow.db, so each Refused case must show
// kReason. kReason is the same wording that WordEveryWriteFailure expects from writeFailureText
// for this refusal.
const WriteFailure kRefusal{
    WriteFault::ReadOnly, "/x/follow.db", {WatchFileFault::ReadOnlyFile, {}}, {}};
const std::string kReason =
    gbk("数据库文件 /x/follow.db 不能写入：文件只读，不能写入。关注记录无法修改。");
// kFile and kProblem go into every StoreOpening. kProblemText is how watchFileProblemText words
// kProblem, matching the Damaged case of WordEveryFaultOfTheFile.
const std::string kFile = "/run/dir/follow.db";
const WatchFileProblem kProblem{WatchFileFault::Damaged, "database disk image is malformed"};
const std::string kProblemText = gbk("文件已损坏（database disk image is malformed）");

// The refusal is attached to every kind, not only Refused, so the Done, Duplicate, Failed and
// NotRun cases also show that their text does not come from it.
WatchChangeOutcome outcome(WatchChange kind) { return {kind, kRefusal}; }

// All healths get the same path and problem, so the Usable and Missing cases show that their boxes
// do not mention either.
StoreOpening opening(StoreHealth health) { return {health, kFile, kProblem}; }

// nothingQueriedMessage returns a plain UserMessage, so its case wraps the result in std::optional
// to fit the lambda's type.
const MessageCase kCases[] = {
    {"AddDone", [] { return addWatchMessage(outcome(WatchChange::Done)); },
     Box{"保存关注记录成功！", "增加关注", MessageIcon::Information}},
    {"AddDuplicate", [] { return addWatchMessage(outcome(WatchChange::Duplicate)); },
     Box{"该单号已存在关注，请勿重复关注！", "关注警告", MessageIcon::Error}},
    {"AddFailed", [] { return addWatchMessage(outcome(WatchChange::Failed)); },
     Box{"保存关注记录失败，请联系管理员查看！", "增加关注", MessageIcon::Error}},
    {"AddRefused", [] { return addWatchMessage(outcome(WatchChange::Refused)); },
     Box{nullptr, "增加关注", MessageIcon::Error}},
    {"AddNotRun", [] { return addWatchMessage(outcome(WatchChange::NotRun)); }, std::nullopt},
    {"RemoveDone", [] { return removeWatchMessage(outcome(WatchChange::Done)); },
     Box{"删除关注记录成功！", "删除关注", MessageIcon::Information}},
    {"RemoveFailed", [] { return removeWatchMessage(outcome(WatchChange::Failed)); },
     Box{"删除关注记录失败，请联系管理员查看！", "删除关注", MessageIcon::Error}},
    {"RemoveRefused", [] { return removeWatchMessage(outcome(WatchChange::Refused)); },
     Box{nullptr, "删除关注", MessageIcon::Error}},
    {"RemoveNotRun", [] { return removeWatchMessage(outcome(WatchChange::NotRun)); }, std::nullopt},
    {"OpenedUsable", [] { return storeOpeningMessage(opening(StoreHealth::Usable)); },
     std::nullopt},
    {"OpenedMissing", [] { return storeOpeningMessage(opening(StoreHealth::Missing)); },
     Box{"目录下缺少数据库文件，您将无法进行保存关注记录！", "特别关注", MessageIcon::Error}},
    {"NothingQueried", [] { return std::optional<UserMessage>(nothingQueriedMessage()); },
     Box{"您还未查询运单号，无法进行保存关注！", "特别关注", MessageIcon::Question}},
};

class WatchMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(WatchMessages, SayWhatTheStoreUsedToShow) {
    const MessageCase& c = GetParam();
    const std::optional<UserMessage> message = c.message();
    // This check stops the test when only one side has a value, before expected is dereferenced
    // below.
    ASSERT_EQ(message.has_value(), c.expected.has_value());
    if (!message) return;
    // A null expected text means the outcome's own reason, kReason. On a mismatch, the actual GBK
    // text is streamed as UTF-8 so that it can be read.
    EXPECT_EQ(message->text, c.expected->text ? gbk(c.expected->text) : kReason)
        << gbkToUtf8(message->text);
    EXPECT_EQ(message->title, gbk(c.expected->title));
    EXPECT_EQ(message->icon, c.expected->icon);
}

// Each case's name becomes its test name, so the names must stay letters and digits, as all in
// kCases are.
INSTANTIATE_TEST_SUITE_P(Store, WatchMessages, ::testing::ValuesIn(kCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A file that opens but is unfit names itself and what is wrong.
TEST(WatchMessagesAtOpen, NameTheFileAndTheFault) {
    // An unusable file gets the Error icon. Its text joins the ASCII path as given with the GBK
    // problem text, between fixed GBK phrases.
    const std::optional<UserMessage> unusable = storeOpeningMessage(opening(StoreHealth::Unusable));
    ASSERT_TRUE(unusable.has_value());
    EXPECT_EQ(unusable->text, gbk("数据库文件 ") + kFile + gbk(" 无法使用：") + kProblemText +
                                  gbk("。您将无法进行保存关注记录！"));
    EXPECT_EQ(unusable->title, gbk("特别关注"));
    EXPECT_EQ(unusable->icon, MessageIcon::Error);

    // A read-only file shares the path and fault wording with an unusable one, but ends
    // differently and gets only a Warning icon.
    const std::optional<UserMessage> readOnly = storeOpeningMessage(opening(StoreHealth::ReadOnly));
    ASSERT_TRUE(readOnly.has_value());
    EXPECT_EQ(readOnly->text, gbk("数据库文件 ") + kFile + gbk(" 不能写入：") + kProblemText +
                                  gbk("。关注列表只能查看，不能修改。"));
    EXPECT_EQ(readOnly->title, gbk("特别关注"));
    EXPECT_EQ(readOnly->icon, MessageIcon::Warning);
}

// What is wrong with follow.db, each fault with the database's or the
// system's own words where it has them.
TEST(WatchMessagesOfTheStore, WordEveryFaultOfTheFile) {
    // Each result is converted back with gbkToUtf8 and compared with UTF-8 text. The table name
    // given for NotAPlainTable and TriggerOrView is itself GBK and appears inside the quotes. A
    // Damaged fault with no detail still keeps its empty brackets.
    const struct {
        WatchFileProblem problem;
        const char* text;  // UTF-8
    } cases[] = {
        {{WatchFileFault::None, {}}, ""},
        {{WatchFileFault::NotADatabase, "file is not a database"},
         "不是 SQLite 数据库文件（file is not a database）"},
        {{WatchFileFault::Damaged, "*** in database main ***"},
         "文件已损坏（*** in database main ***）"},
        {{WatchFileFault::Damaged, {}}, "文件已损坏（）"},
        {{WatchFileFault::Unreadable, "disk I/O error"}, "无法读取（disk I/O error）"},
        {{WatchFileFault::NoWatchTable, {}}, "缺少表“关注”或它的四列 time、home、exp、msg"},
        {{WatchFileFault::NotAPlainTable, gbk("关注")}, "表“关注”不是普通的表（视图或虚拟表）"},
        {{WatchFileFault::TriggerOrView, gbk("备注")},
         "表“备注”上有触发器或视图，打开它会运行文件里写好的语句"},
        {{WatchFileFault::ReadOnlyFile, {}}, "文件只读，不能写入"},
        {{WatchFileFault::FileNotWritable, "Permission denied"},
         "文件不能写入（Permission denied）"},
        {{WatchFileFault::FolderNotWritable, "Read-only file system"},
         "所在文件夹不能写入（Read-only file system）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gbkToUtf8(watchFileProblemText(c.problem)), c.text);
    }
}

// A change not kept: the refusal names the file and its fault, a failed
// statement gives the database's words as they are.
TEST(WatchMessagesOfTheStore, WordEveryWriteFailure) {
    // A default WriteFailure gives no text. NoStore names follow.db without a path. ReadOnly joins
    // the path with the file's fault wording. Database passes the database's message through
    // unchanged.
    const struct {
        WriteFailure failure;
        const char* text;  // UTF-8
    } cases[] = {
        {{}, ""},
        {{WriteFault::NoStore, {}, {}, {}}, "没有可用的数据库文件 follow.db"},
        {kRefusal, "数据库文件 /x/follow.db 不能写入：文件只读，不能写入。关注记录无法修改。"},
        {{WriteFault::ReadOnly,
          "/x/follow.db",
          {WatchFileFault::FolderNotWritable, "Permission denied"},
          {}},
         "数据库文件 /x/follow.db 不能写入：所在文件夹不能写入（Permission denied）。"
         "关注记录无法修改。"},
        {{WriteFault::Database, {}, {}, "database is locked"}, "database is locked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gbkToUtf8(writeFailureText(c.failure)), c.text);
    }
}

// The data folder refused, named as the system names it (UTF-8).
TEST(WatchMessagesOfTheStore, WordEveryRefusedDataFolder) {
    // The path holds a non-ASCII letter, and folderRefusalText yields UTF-8, so the results are
    // compared directly, with no GBK conversion.
    const std::filesystem::path folder = "/home/lì/.local/share/morvane-tracker";
    const struct {
        FolderRefusal refusal;
        const char* text;
    } cases[] = {
        {FolderRefusal::None, ""},
        {FolderRefusal::Link, "数据文件夹 /home/lì/.local/share/morvane-tracker 是符号链接"},
        {FolderRefusal::NotOwned,
         "数据文件夹 /home/lì/.local/share/morvane-tracker 不归当前用户所有"},
        {FolderRefusal::OthersWrite,
         "数据文件夹 /home/lì/.local/share/morvane-tracker 其他用户可以写入"},
        {FolderRefusal::Replaced,
         "数据文件夹 /home/lì/.local/share/morvane-tracker 在检查后被移动或替换"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // None is given an empty path, so its expected empty text also shows that nothing is
        // worded when there is no refusal.
        const WatchFolder refused{{}, c.refusal, c.refusal == FolderRefusal::None ? "" : folder};
        EXPECT_EQ(folderRefusalText(refused), c.text);
    }
}

}  // namespace
