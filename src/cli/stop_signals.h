// Ctrl+C and SIGTERM as an event of the event loop: the handler only writes
// a byte to a pipe of its own (all it may safely do), and a socket notifier
// on the other end tells the commands, which stop after the row in flight
// and leave through main, so that every destructor runs.
//
// One at a time: the handler finds the pipe through a static, as a signal
// handler has nothing else.
#pragma once

#include <QObject>

class QSocketNotifier;

class StopSignals : public QObject {
    Q_OBJECT
  public:
    // Catches SIGINT and SIGTERM from now on.
    explicit StopSignals(QObject* parent = nullptr);
    // Gives both back to their default handling.
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // One of them came.
    bool received() const { return received_; }

  signals:
    // The first of them came; later ones change nothing.
    void stopAsked();

  private:
    void drain();

    int readEnd_ = -1;
    int writeEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;  // a child
    bool received_ = false;
};
