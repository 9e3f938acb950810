// One running copy of the program per user and program folder: a second
// start by the same user from the same folder asks the first to show its
// window and ends; a copy started from another folder (another follow.db),
// or by another user, runs on its own.
//
// The copies of one user meet in a folder only that user can enter:
// $XDG_RUNTIME_DIR when it is a folder of the user's own with mode 0700,
// else <temp>/morvane-tracker-<uid>, made 0700 and refused when it is not
// the user's own or others may enter it. In it, named after the program
// folder, a lock file says which copy runs (the kernel lets go of the lock
// when its process ends, however it ends) and a local (AF_UNIX) socket takes
// the later starts' requests. The running copy answers only peers of its
// own uid, reads at most a few bytes from each and closes a connection that
// sent nothing within a second; a later start talks only to a copy of its
// own uid. A later start that reaches nobody answering within a second goes
// on as a copy of its own.
//
// Plain sockets watched by the event loop: Qt's local sockets would load
// its network library, and much of what it loads, at every start.
#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // `folder` is the program's folder; its name, not its contents, makes
    // the key.
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Returns true when this copy runs: it is the only copy for the user
    // and folder and now takes later starts' requests, emitting
    // showRequested for each, or the copy that holds the folder did not
    // answer within a second. Returns false when another copy runs and
    // has been asked to show its window.
    bool claim();

    // The socket later starts talk to; empty when no private folder could
    // be had (every start then runs on its own).
    QString socketPath() const { return socketPath_; }

  signals:
    void showRequested();

  private:
    void listen();
    bool askRunningCopy();
    void takeConnections();
    void hear(int socket);

    QString socketPath_;
    QString lockPath_;
    int lock_ = -1;
    int listener_ = -1;
    QSocketNotifier* listening_ = nullptr;
    int peers_ = 0;  // connections being heard now
};
