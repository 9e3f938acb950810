/*
 * Builds the modal 导入运单 window at fixed pixel positions. A grey strip holds the title and ×,
 * standing in for the missing system title bar. A bordered frame holds the number box, with a hint
 * and 导 入 below it. The window ends in one of two ways. confirmImport keeps the text and accepts,
 * while cancelImport empties it and rejects. The opener reads handedBack after exec returns.
 */
#include "ui/batch/import_window.h"

#include <QFrame>
#include <QLabel>

#include "tracking/page_messages.h"
#include "ui/common/fonts.h"
#include "ui/widgets/text_fit.h"

ImportWindow::ImportWindow(QWidget* parent, MessagePresenter& presenter)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), presenter_(presenter) {
    setModal(true);
    setObjectName(QStringLiteral("导入运单"));
    setWindowTitle(QStringLiteral("导入运单"));
    setFixedSize(384, 435);
    setFont(uiFont(12));
    QPalette look = palette();
    look.setColor(QPalette::Window, Qt::white);
    setPalette(look);
    setAutoFillBackground(true);

    auto* strip = new QLabel(this);
    strip->setObjectName(QStringLiteral("图片框1"));
    strip->setGeometry(0, 0, 384, 32);
    strip->setAutoFillBackground(true);
    QPalette stripLook = strip->palette();
    stripLook.setColor(QPalette::Window, QColor(243, 243, 243));
    strip->setPalette(stripLook);

    // Parented to the strip, so its position is strip-relative: 354 + 26 ends at 380 of the
    // strip's 384.
    closeButton = new QPushButton(QStringLiteral("×"), strip);
    closeButton->setObjectName(QStringLiteral("关闭"));
    closeButton->setGeometry(354, 3, 26, 26);
    closeButton->setToolTip(QStringLiteral("关闭"));
    closeButton->setFlat(true);
    closeButton->setFont(uiFont(16));
    closeButton->setAccessibleName(QStringLiteral("关闭"));

    auto* title = new QLabel(QStringLiteral("导入运单"), strip);
    title->setObjectName(QStringLiteral("标签1"));
    title->setGeometry(13, 8, 80, 16);
    title->setFont(uiFont(15, true));
    QPalette titleLook = title->palette();
    titleLook.setColor(QPalette::WindowText, QColor(96, 96, 96));
    title->setPalette(titleLook);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("外形框_反馈文本2"));
    frame->setGeometry(8, 40, 368, 353);
    frame->setStyleSheet(QStringLiteral("QFrame { border: 1px solid rgb(210,210,210); }"));

    numbersEdit = new QPlainTextEdit(frame);
    numbersEdit->setObjectName(QStringLiteral("编辑框_运单号"));
    // Fits inside the 368x353 frame with the frame's border showing around it.
    numbersEdit->setGeometry(8, 6, 357, 341);
    numbersEdit->setFrameShape(QFrame::NoFrame);
    numbersEdit->setStyleSheet(QStringLiteral("QPlainTextEdit { border: none; }"));
    numbersEdit->setAccessibleName(QStringLiteral("运单号"));
    // Numbers hold no tabs: Tab goes on to 导 入, as in any other box.
    numbersEdit->setTabChangesFocus(true);

    auto* hint = new QLabel(QStringLiteral("一行表示一个运单号"), this);
    hint->setObjectName(QStringLiteral("标签2"));
    hint->setGeometry(16, 402, 136, 16);

    importButton = new QPushButton(QStringLiteral("导 入"), this);
    importButton->setObjectName(QStringLiteral("导入信息_导入"));
    importButton->setGeometry(289, 400, 88, 27);

    // Typing can start at once; Esc closes the window as 关闭 does.
    setTabOrder(numbersEdit, importButton);
    setTabOrder(importButton, closeButton);
    numbersEdit->setFocus();
    growLabelsToText(this);

    connect(importButton, &QPushButton::clicked, this, &ImportWindow::confirmImport);
    connect(closeButton, &QPushButton::clicked, this, &ImportWindow::cancelImport);
}

void ImportWindow::confirmImport() {
    QString typed = numbersEdit->toPlainText();
    // Only a wholly empty box is refused; a text of spaces or blank lines is handed back.
    if (typed.isEmpty()) {
        presenter_.show(emptyImportMessage());
        return;
    }
    handedBack_ = std::move(typed);
    // accept ends exec, and the opener then finds the text in handedBack.
    accept();
}

void ImportWindow::cancelImport() {
    // Cleared so that the opener always finds an empty text after 关闭.
    handedBack_.clear();
    reject();
}
