// Shared pieces of the store tests: a private run directory holding a copy of
// the shipped follow.db, a presenter that records every box, and readers of
// the raw table.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/message_presenter.h"

struct ShownMessage {
    std::string text;
    std::string title;
    MessageIcon icon;
    bool operator==(const ShownMessage&) const = default;
};

// Texts are given in UTF-8 here and compared as GBK.
ShownMessage box(std::string_view text, std::string_view title, MessageIcon icon);

// The boxes the watch store shows, as the user sees them.
inline const ShownMessage kSaved = box("保存关注记录成功！", "增加关注", MessageIcon::Information);
inline const ShownMessage kDuplicate =
    box("该单号已存在关注，请勿重复关注！", "关注警告", MessageIcon::Error);
inline const ShownMessage kSaveFailed =
    box("保存关注记录失败，请联系管理员查看！", "增加关注", MessageIcon::Error);
inline const ShownMessage kDeleted =
    box("删除关注记录成功！", "删除关注", MessageIcon::Information);
inline const ShownMessage kDeleteFailed =
    box("删除关注记录失败，请联系管理员查看！", "删除关注", MessageIcon::Error);
inline const ShownMessage kNoDatabase =
    box("目录下缺少数据库文件，您将无法进行保存关注记录！", "特别关注", MessageIcon::Error);
inline const ShownMessage kNothingQueried =
    box("您还未查询运单号，无法进行保存关注！", "特别关注", MessageIcon::Question);
inline const ShownMessage kNoSelection =
    box("请选中需要取消关注的运单号！", "不再关注", MessageIcon::Warning);

class RecordingPresenter : public MessagePresenter {
  public:
    void showMessage(const std::string& text, const std::string& title, MessageIcon icon) override {
        shown.push_back({text, title, icon});
    }
    std::vector<ShownMessage> shown;
};

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the test. `leaf` (UTF-8) names a
// subdirectory to use instead of the top one, e.g. one with Chinese text.
class TemporaryDirectory {
  public:
    explicit TemporaryDirectory(std::string_view leaf = "");
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path root_;
    std::filesystem::path path_;
};

// Copies the follow.db that the build ships into `directory`.
void copyShippedDatabase(const std::filesystem::path& directory);

// (time, home, exp, msg) of every row of 关注 in table order, read through
// watchDatabase.
using TableRow = std::array<std::string, 4>;
std::vector<TableRow> tableRows();

// Runs one statement on watchDatabase and returns its step result.
int execute(const std::string& gbkSql);

// Returns the single text that PRAGMA integrity_check gives on watchDatabase.
std::string integrityCheck();

// A run directory with a copy of the shipped follow.db, opened as the watch
// store; the open must show nothing.
class WatchStoreTest : public ::testing::Test {
  protected:
    void SetUp() override;
    TemporaryDirectory runDirectory;
    RecordingPresenter presenter;
};
