// Ctrl+C, SIGTERM and SIGHUP as an event of the event loop: the handler
// only writes the signal's number to a pipe of its own (all it may safely
// do), and a socket notifier on the other end tells the commands, which
// stop after the row in flight and leave through main, so that every
// destructor runs.
//
// One at a time: the handler finds the pipe through a static, as a signal
// handler has nothing else.
#pragma once

#include <QObject>

class QSocketNotifier;

class StopSignals : public QObject {
    Q_OBJECT
  public:
    // Catches SIGINT, SIGTERM and SIGHUP from now on, and ignores SIGPIPE.
    explicit StopSignals(QObject* parent = nullptr);
    // Gives them back to their default handling.
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // One of them came.
    bool received() const { return received_; }
    // The first that came; 0 before one did.
    int signalNumber() const { return signal_; }

  signals:
    // The first of them came; later ones change nothing.
    void stopAsked();

  private:
    void drain();

    int readEnd_ = -1;
    int writeEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;  // a child
    bool received_ = false;
    int signal_ = 0;
};
