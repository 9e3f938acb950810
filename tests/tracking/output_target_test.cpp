// Which files may take an export, decided before any work: a missing or
// unwritable folder, a folder as the target, and an output that is one of
// its own inputs (by any name) are refused, and nothing is written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tracking/output_target.h"

namespace {

// A temporary folder holding an empty subfolder sub and a small orders.csv, which later cases use
// both as an input and as a file posing as a folder.
class OutputTargetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        QFile input(path("orders.csv"));
        ASSERT_TRUE(input.open(QIODevice::WriteOnly));
        input.write("单号\nYT1\n");
    }
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    QTemporaryDir folder;
};

TEST_F(OutputTargetTest, ATargetIsRefusedForItsFolderOrForBeingAFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"missing/today.xlsx", "不存在"},
        {"orders.csv/today.csv", "不是文件夹"},
        {"sub", "这是一个文件夹"},
    };
    // Each refusal is matched by a part of its wording, not by the whole message.
    for (const auto& [target, reason] : cases) {
        const std::optional<QString> refusal = outputTargetRefusal(path(target));
        ASSERT_TRUE(refusal) << target;
        EXPECT_TRUE(refusal->contains(QString::fromUtf8(reason))) << refusal->toStdString();
    }
    // An existing file is accepted when it is not an input, so orders.csv passes here because no
    // inputs are given.
    for (const char* fine : {"new.csv", "orders.csv", "sub/new.jsonl"})
        EXPECT_EQ(outputTargetRefusal(path(fine)), std::nullopt) << fine;
}

TEST_F(OutputTargetTest, AFolderThatMayNotBeWrittenIsRefused) {
    // Root passes permission checks, so the folder's mode could not refuse it.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes every folder";
    // Mode 0500 leaves the owner read and search but no write.
    ASSERT_EQ(::chmod(QFile::encodeName(path("sub")).constData(), 0500), 0);
    // The refusal is read while the folder is closed to writing, and the mode is restored before
    // any assert can end the test.
    const std::optional<QString> refusal = outputTargetRefusal(path("sub/out.csv"));
    ::chmod(QFile::encodeName(path("sub")).constData(), 0700);
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->contains(QStringLiteral("不允许写入"))) << refusal->toStdString();
}

TEST_F(OutputTargetTest, AnOutputThatIsOneOfItsInputsIsRefusedByAnyName) {
    // link.csv is a symbolic link and sub/hard.csv a hard link, both to orders.csv.
    ASSERT_TRUE(QFile::link(path("orders.csv"), path("link.csv")));
    ASSERT_EQ(::link(QFile::encodeName(path("orders.csv")).constData(),
                     QFile::encodeName(path("sub/hard.csv")).constData()),
              0);
    const QStringList inputs{path("other.txt"), path("orders.csv")};
    // Four names for one file: direct, through the symbolic link, through the hard link and with a
    // .. step.
    for (const char* same : {"orders.csv", "link.csv", "sub/hard.csv", "sub/../orders.csv"}) {
        const std::optional<QString> refusal = outputTargetRefusal(path(same), inputs);
        ASSERT_TRUE(refusal) << same;
        EXPECT_TRUE(refusal->contains(QStringLiteral("要读取的文件"))) << refusal->toStdString();
    }
    EXPECT_EQ(outputTargetRefusal(path("sub/out.csv"), inputs), std::nullopt);
    // sameFile compares the files reached, so the symbolic and hard links match, while a missing
    // name matches nothing.
    EXPECT_TRUE(sameFile(path("link.csv"), path("sub/hard.csv")));
    EXPECT_FALSE(sameFile(path("orders.csv"), path("none.csv")));
}

}  // namespace
