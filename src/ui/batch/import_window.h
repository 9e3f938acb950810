// The import window 导入运单: a frameless 384x435 box with a multi-line edit
// box for one waybill number per line. Each opening makes a new window; it
// hands one text back to its opener when it closes, which the opener turns
// into rows as boxTextRows says (batch/import_rules.h), within a file's
// bounds: read as a table, one number per line, empty lines dropped.
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>

#include "tracking/message_presenter.h"

class ImportWindow : public QDialog {
    Q_OBJECT
  public:
    ImportWindow(QWidget* parent, MessagePresenter& presenter);

    // 导 入: an empty box is refused with an error box and the window stays
    // open; otherwise the window closes and hands back the box's text.
    void confirmImport();
    // 关闭: the window closes and hands back the empty text.
    void cancelImport();

    // Returns the text handed back; empty unless 导 入 closed the window.
    const QString& handedBack() const { return handedBack_; }

    QPlainTextEdit* numbersEdit;  // 编辑框_运单号
    QPushButton* importButton;    // 导入信息_导入
    QPushButton* closeButton;     // 关闭

  private:
    MessagePresenter& presenter_;
    QString handedBack_;
};
