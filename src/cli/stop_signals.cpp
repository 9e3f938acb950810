#include "cli/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cassert>
#include <cerrno>

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The pipe's write end for the handler; -1 while no StopSignals lives.
volatile sig_atomic_t handlerPipe = -1;

void onStopSignal(int signal) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a stop; nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(handlerPipe, &byte, 1);
    errno = savedErrno;
}

void handleWith(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kStopSignals) ::sigaction(signal, &action, nullptr);
    // A reader that went away is seen as EPIPE where the output is
    // written, so the run can stop as it chooses instead of dying.
    ::signal(SIGPIPE, handler == SIG_DFL ? SIG_DFL : SIG_IGN);
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    assert(handlerPipe == -1);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    handlerPipe = writeEnd_;
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::drain);
    handleWith(onStopSignal);
}

StopSignals::~StopSignals() {
    if (writeEnd_ < 0) return;
    handleWith(SIG_DFL);
    handlerPipe = -1;
    ::close(readEnd_);
    ::close(writeEnd_);
}

void StopSignals::drain() {
    unsigned char bytes[16];
    ssize_t got = 0;
    int first = 0;
    while ((got = ::read(readEnd_, bytes, sizeof bytes)) > 0)
        if (first == 0) first = bytes[0];
    if (received_ || first == 0) return;
    received_ = true;
    signal_ = first;
    emit stopAsked();
}
