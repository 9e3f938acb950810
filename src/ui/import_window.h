// The import window 导入运单: a frameless 384x435 box with a multi-line edit
// box for one waybill number per line.
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

class ImportWindow : public QDialog {
    Q_OBJECT
  public:
    explicit ImportWindow(QWidget* parent);

    QPlainTextEdit* numbersEdit;  // 编辑框_运单号
    QPushButton* importButton;    // 导入信息_导入
    QPushButton* closeButton;     // 关闭
};
