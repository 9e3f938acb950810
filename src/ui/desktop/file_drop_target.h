// 拖放对象1: makes a widget accept files dropped from a file manager and
// reports every drop's local files, in the order the drop lists them.
#pragma once

#include <QObject>
#include <QStringList>
#include <QWidget>

class FileDropTarget : public QObject {
    Q_OBJECT
  public:
    explicit FileDropTarget(QObject* parent);

    // Makes `widget` the drop target; for a list, pass its viewport.
    void registerOn(QWidget* widget);

  signals:
    void filesDropped(const QStringList& paths);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
