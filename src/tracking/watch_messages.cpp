/*
 * Turns outcomes into message texts: the store and folder checks, watch changes, name saves and
 * tracking passes. Most results are GBK strings made by joining gbk() pieces with the file names
 * and reasons in the outcome, wrapped in a UserMessage with a title and icon. folderRefusalText is
 * UTF-8 and folderRefusalMessage converts it; passLockWaitText returns a QString. Each switch
 * gives nothing, or an empty text, for its None, Usable, Saved or NotRun case.
 */
#include "tracking/watch_messages.h"

#include <QFile>

#include "text/charset.h"
#include "tracking/gbk_qstring.h"

std::string watchFileProblemText(const WatchFileProblem& problem) {
    // Wraps problem.reason in full-width parentheses after the fault's words; for example, 无法读取
    // with reason R gives 无法读取（R）.
    const auto within = [&problem](const char* what) {
        return gbk(what) + gbk("（") + problem.reason + gbk("）");
    };
    switch (problem.fault) {
        case WatchFileFault::None:
            break;
        case WatchFileFault::NotADatabase:
            return within("不是 SQLite 数据库文件");
        case WatchFileFault::Damaged:
            return within("文件已损坏");
        case WatchFileFault::Unreadable:
            return within("无法读取");
        case WatchFileFault::NoWatchTable:
            // This case and ReadOnlyFile leave problem.reason out.
            return gbk("缺少表“关注”或它的四列 time、home、exp、msg");
        case WatchFileFault::NotAPlainTable:
            // Here the reason is the table's name, set between full-width quotes.
            return gbk("表“") + problem.reason + gbk("”不是普通的表（视图或虚拟表）");
        case WatchFileFault::TriggerOrView:
            return gbk("表“") + problem.reason +
                   gbk("”上有触发器或视图，打开它会运行文件里写好的语句");
        case WatchFileFault::ReadOnlyFile:
            return gbk("文件只读，不能写入");
        case WatchFileFault::FileNotWritable:
            return within("文件不能写入");
        case WatchFileFault::FolderNotWritable:
            return within("所在文件夹不能写入");
    }
    return {};
}

std::string writeFailureText(const WriteFailure& failure) {
    switch (failure.fault) {
        case WriteFault::None:
            break;
        case WriteFault::NoStore:
            return gbk("没有可用的数据库文件 follow.db");
        case WriteFault::ReadOnly:
            return gbk("数据库文件 ") + failure.file + gbk(" 不能写入：") +
                   watchFileProblemText(failure.problem) + gbk("。关注记录无法修改。");
        case WriteFault::Database:
            // The database's own error text, passed through unchanged.
            return failure.reason;
    }
    return {};
}

std::string folderRefusalText(const WatchFolder& folder) {
    // Built from UTF-8 literals and the path's native string, not GBK; folderRefusalMessage
    // converts it.
    const std::string named = "数据文件夹 " + folder.refused.string();
    switch (folder.refusal) {
        case FolderRefusal::None:
            break;
        case FolderRefusal::Link:
            return named + " 是符号链接";
        case FolderRefusal::NotOwned:
            return named + " 不归当前用户所有";
        case FolderRefusal::OthersWrite:
            return named + " 其他用户可以写入";
        case FolderRefusal::Replaced:
            return named + " 在检查后被移动或替换";
    }
    return {};
}

std::optional<UserMessage> storeOpeningMessage(const StoreOpening& opening) {
    const std::string title = gbk("特别关注");
    switch (opening.health) {
        case StoreHealth::Usable:
            return std::nullopt;
        case StoreHealth::Missing:
            return UserMessage{gbk("目录下缺少数据库文件，您将无法进行保存关注记录！"), title,
                               MessageIcon::Error};
        case StoreHealth::Unusable:
            return UserMessage{gbk("数据库文件 ") + opening.file + gbk(" 无法使用：") +
                                   watchFileProblemText(opening.problem) +
                                   gbk("。您将无法进行保存关注记录！"),
                               title, MessageIcon::Error};
        // Only a read-only file is a warning, since the list can still be viewed.
        case StoreHealth::ReadOnly:
            return UserMessage{gbk("数据库文件 ") + opening.file + gbk(" 不能写入：") +
                                   watchFileProblemText(opening.problem) +
                                   gbk("。关注列表只能查看，不能修改。"),
                               title, MessageIcon::Warning};
    }
    return std::nullopt;
}

std::optional<UserMessage> addWatchMessage(const WatchChangeOutcome& outcome) {
    const std::string title = gbk("增加关注");
    switch (outcome.kind) {
        case WatchChange::Done:
            return UserMessage{gbk("保存关注记录成功！"), title, MessageIcon::Information};
        case WatchChange::Duplicate:
            // A duplicate gets its own title, 关注警告, rather than the add's title.
            return UserMessage{gbk("该单号已存在关注，请勿重复关注！"), gbk("关注警告"),
                               MessageIcon::Error};
        case WatchChange::Refused:
            return UserMessage{writeFailureText(outcome.failure), title, MessageIcon::Error};
        case WatchChange::Failed:
            return UserMessage{gbk("保存关注记录失败，请联系管理员查看！"), title,
                               MessageIcon::Error};
        case WatchChange::NotRun:
            break;
    }
    return std::nullopt;
}

std::optional<UserMessage> removeWatchMessage(const WatchChangeOutcome& outcome) {
    const std::string title = gbk("删除关注");
    switch (outcome.kind) {
        case WatchChange::Done:
            return UserMessage{gbk("删除关注记录成功！"), title, MessageIcon::Information};
        case WatchChange::Refused:
            return UserMessage{writeFailureText(outcome.failure), title, MessageIcon::Error};
        // A removal has no duplicate outcome of its own, so it is worded as a failure.
        case WatchChange::Duplicate:
        case WatchChange::Failed:
            return UserMessage{gbk("删除关注记录失败，请联系管理员查看！"), title,
                               MessageIcon::Error};
        case WatchChange::NotRun:
            break;
    }
    return std::nullopt;
}

UserMessage folderRefusalMessage(const std::string& refusal) {
    // Goes through QString so the UTF-8 refusal is recoded to GBK before the GBK sentence end is
    // appended.
    return {toGbk(QString::fromStdString(refusal)) + gbk("。您将无法进行保存关注记录！"),
            gbk("特别关注"), MessageIcon::Error};
}

UserMessage notWatchedMessage() {
    return {gbk("该单号不在关注列表中！"), gbk("特别关注"), MessageIcon::Error};
}

UserMessage nothingQueriedMessage() {
    return {gbk("您还未查询运单号，无法进行保存关注！"), gbk("特别关注"), MessageIcon::Question};
}

UserMessage listUnreadMessage(const std::string& failure) {
    return {gbk("关注列表未能读取，显示的仍是上次读取的列表：") + failure, gbk("特别关注"),
            MessageIcon::Error};
}

std::optional<UserMessage> nameMessage(NameSaving saving, const std::string& reason) {
    switch (saving) {
        case NameSaving::Saved:
            break;
        case NameSaving::Failed:
            return UserMessage{gbk("备注未能保存：") + reason, gbk("备注"), MessageIcon::Error};
        case NameSaving::ForeignTable:
            return UserMessage{gbk("备注无法保存：follow.db 中的 备注 表结构不同"), gbk("备注"),
                               MessageIcon::Error};
        case NameSaving::NotWatched:
            // A name for an unlisted number reuses the not-watched wording.
            return notWatchedMessage();
    }
    return std::nullopt;
}

QString passLockWaitText(const std::filesystem::path& lockFile) {
    // Returns a QString, not GBK; QFile::decodeName reads the native lock file name.
    return QStringLiteral("等待另一个程序的一键追踪结束：它正持有锁文件 ") +
           QFile::decodeName(lockFile.c_str());
}

UserMessage passLockRefusedMessage(const std::filesystem::path& lockFile) {
    return {gbk("锁文件 ") + toGbk(QFile::decodeName(lockFile.c_str())) +
                gbk(" 不归当前用户所有（其他用户可以借它一直挡住追踪），一键追踪没有运行。"),
            gbk("一键追踪"), MessageIcon::Error};
}

UserMessage unstoredMessage(int rows, const QStringList& reasons) {
    // Built as a QString so arg can place the count and the joined reasons, then recoded to GBK;
    // for example, 2 rows with reasons a and b give "有 2 个单号…：a；b。…".
    const QString text = QStringLiteral(
                             "有 %1 个单号的新物流信息未能保存到 follow.db：%2。"
                             "列表中仍是已保存的状态，请稍后再追踪一次。")
                             .arg(rows)
                             .arg(reasons.join(QStringLiteral("；")));
    return {toGbk(text), gbk("一键追踪"), MessageIcon::Warning};
}
