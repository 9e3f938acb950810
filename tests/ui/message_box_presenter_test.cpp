#include "ui/message_box_presenter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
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

}  // namespace
