#include "ui/widgets/message_box_presenter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>

#include "painted_text.h"
#include "qt_printers.h"
#include "text/charset.h"

namespace {

struct SeenBox {
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    int textRight = -1;   // where the text's label stops painting
    int textAdvance = 0;  // how wide the text is, written out in the label's font
    QStringList buttons;
};

// Shows one box through the presenter and returns what it held, closing it
// as soon as it is up.
SeenBox showAndRead(const std::string& text, const std::string& title, MessageIcon icon) {
    SeenBox seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll.stop();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        seen.text = box->text();
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() != box->text()) continue;
            seen.textRight = paintedRightEdge(label);
            seen.textAdvance = label->fontMetrics().horizontalAdvance(label->text());
        }
        for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
        box->accept();
    });
    poll.start(10);
    MessageBoxPresenter presenter;
    presenter.showMessage(text, title, icon);
    return seen;
}

TEST(MessageBoxPresenter, ShowsTextTitleAndIcon) {
    const SeenBox seen =
        showAndRead(gbk("保存关注记录成功！"), gbk("增加关注"), MessageIcon::Information);
    EXPECT_EQ(seen.title, QStringLiteral("增加关注"));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.text, QStringLiteral("保存关注记录成功！"));
}

// A failed query shows whatever the service answered; an answer that looks
// like markup is shown character for character, not rendered.
TEST(MessageBoxPresenter, ShowsMarkupInTheTextAsWritten) {
    const std::string answer = "<b>502 Bad Gateway</b><i>nginx</i>";
    const SeenBox seen = showAndRead(answer, gbk("查询失败"), MessageIcon::Error);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.text, QString::fromStdString(answer));
    ASSERT_GT(seen.textAdvance, 0);
    EXPECT_GE(seen.textRight, seen.textAdvance - 4);
}

// Every box keeps its icon and has one button, 确定, whatever the locale the
// program runs under.
TEST(MessageBoxPresenter, EveryBoxHasOneChineseOkButtonAndItsIcon) {
    const struct {
        MessageIcon icon;
        QMessageBox::Icon shown;
        QLocale locale;
    } cases[] = {
        {MessageIcon::Information, QMessageBox::Information, QLocale::c()},
        {MessageIcon::Warning, QMessageBox::Warning,
         QLocale(QLocale::English, QLocale::UnitedStates)},
        {MessageIcon::Error, QMessageBox::Critical, QLocale(QLocale::German, QLocale::Germany)},
        {MessageIcon::Question, QMessageBox::Question, QLocale(QLocale::Chinese, QLocale::China)},
    };
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        const SeenBox seen = showAndRead(gbk("删除关注记录成功！"), gbk("删除关注"), c.icon);
        EXPECT_EQ(seen.icon, c.shown);
        EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("确定")});
    }
    QLocale::setDefault(before);
}

TEST(MessageBoxPresenter, YesNoAndCancelReadInChineseToo) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("特别关注"), QString(),
                    QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    setChineseButtonTexts(box);
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } cases[] = {{QMessageBox::Ok, "确定"},
                 {QMessageBox::Yes, "是"},
                 {QMessageBox::No, "否"},
                 {QMessageBox::Cancel, "取消"}};
    for (const auto& c : cases) EXPECT_EQ(box.button(c.button)->text(), QString::fromUtf8(c.text));
}

}  // namespace
