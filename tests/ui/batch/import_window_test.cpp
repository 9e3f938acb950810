/*
 * Checks the import window on its own, built with no parent and a RecordingPresenter. The first
 * test looks up each child by object name and compares its rectangle and, where given, its
 * caption, then checks the close button's tooltip and the name of the numbers box. The second test
 * drives confirmImport and cancelImport directly and checks result() and handedBack().
 */
#include "ui/batch/import_window.h"

#include <gtest/gtest.h>

#include "form_place.h"

#include <QLabel>

#include "qt_printers.h"
#include "recording_presenter.h"

namespace {

TEST(ImportWindowLayout, ControlsSitAtTheirPlaces) {
    RecordingPresenter presenter;
    ImportWindow window(nullptr, presenter);
    EXPECT_EQ(window.size(), QSize(384, 435));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    // Each entry gives a child's object name, its rectangle and its caption; a null caption skips
    // the text check, while an empty one requires an empty caption.
    const struct {
        const char* name;
        QRect place;
        const char* text;
    } controls[] = {
        {"图片框1", {0, 0, 384, 32}, ""},
        {"关闭", {354, 3, 26, 26}, "×"},
        {"标签1", {13, 8, 80, 16}, "导入运单"},
        {"外形框_反馈文本2", {8, 40, 368, 353}, nullptr},
        {"编辑框_运单号", {8, 6, 357, 341}, nullptr},
        {"标签2", {16, 402, 136, 16}, "一行表示一个运单号"},
        {"导入信息_导入", {289, 400, 88, 27}, "导 入"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        const QList<QWidget*> found = window.findChildren<QWidget*>(QString::fromUtf8(c.name));
        // Each name must match exactly one child, so a duplicated object name fails here instead
        // of testing the wrong widget.
        ASSERT_EQ(found.size(), 1);
        expectPlaced(found[0], c.place);
        if (!c.text) continue;
        QString text;
        // Only labels and buttons give a caption; any other widget leaves text empty, so a
        // non-null caption on one fails.
        if (auto* label = qobject_cast<QLabel*>(found[0])) text = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(found[0])) text = button->text();
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
    EXPECT_EQ(window.closeButton->toolTip(), QStringLiteral("关闭"));
    EXPECT_EQ(window.numbersEdit->objectName(), QStringLiteral("编辑框_运单号"));
}

// 导 入 hands back the box's text as it is; 关闭 hands back nothing.
TEST(ImportWindowLayout, HandsBackTheBoxTextOnlyWhenImporting) {
    RecordingPresenter presenter;
    ImportWindow imported(nullptr, presenter);
    // The text keeps an empty line, a leading blank and a final line break, so an equal handedBack
    // shows nothing was trimmed or split.
    imported.numbersEdit->setPlainText(QStringLiteral("A\n\n 中通\n"));
    imported.confirmImport();
    EXPECT_EQ(imported.result(), QDialog::Accepted);
    EXPECT_EQ(imported.handedBack(), QStringLiteral("A\n\n 中通\n"));

    ImportWindow closed(nullptr, presenter);
    closed.numbersEdit->setPlainText(QStringLiteral("A"));
    closed.cancelImport();
    EXPECT_EQ(closed.result(), QDialog::Rejected);
    EXPECT_EQ(closed.handedBack(), QString());
    EXPECT_TRUE(presenter.takeAll().empty());
}

}  // namespace
