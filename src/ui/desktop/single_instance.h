// One running copy of the program per program folder: a second start from
// the same folder asks the first to show its window and ends; a copy
// started from another folder (another follow.db) runs on its own.
//
// The copies meet on a local socket in the abstract namespace, named after
// the folder. Such a socket has no file and goes away with its process, so
// a copy that crashed leaves nothing behind that could stop the next start.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // `folder` is the program's folder; its name, not its contents, makes
    // the key.
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);

    // Returns true when this is the only copy for the folder: it now listens
    // and emits showRequested for each later start. Returns false when
    // another copy runs; that copy has been asked to show its window.
    bool claim();

  signals:
    void showRequested();

  private:
    bool askRunningCopy();

    QString key_;
    QLocalServer server_;
};
