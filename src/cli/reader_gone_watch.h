// Standard output's reader closing a pipe (`| head -1` had its line), seen
// as it happens rather than at the next row's write: the write end of a
// pipe whose reader went away polls as an error, which the event loop
// hands to a read notifier. Only a pipe is watched: a terminal's or a
// socket's read side means something else.
#pragma once

#include <QObject>

class QSocketNotifier;

// Returns whether standard output is a pipe whose reader went away.
bool standardOutputReaderGone();

class ReaderGoneWatch : public QObject {
    Q_OBJECT
  public:
    explicit ReaderGoneWatch(QObject* parent = nullptr);

  signals:
    // Standard output's reader went away; told once.
    void readerGone();

  private:
    QSocketNotifier* notifier_ = nullptr;  // a child; null unless a pipe
};
