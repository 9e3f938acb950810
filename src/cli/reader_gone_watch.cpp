#include "cli/reader_gone_watch.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSocketNotifier>

ReaderGoneWatch::ReaderGoneWatch(QObject* parent) : QObject(parent) {
    struct stat status {};
    if (::fstat(STDOUT_FILENO, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
    notifier_ = new QSocketNotifier(STDOUT_FILENO, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        // Only an error or a hang-up ends the watch; a pipe opened for
        // reading and writing may wake it for data too.
        pollfd end{STDOUT_FILENO, 0, 0};
        if (::poll(&end, 1, 0) != 1 || (end.revents & (POLLERR | POLLHUP)) == 0) return;
        notifier_->setEnabled(false);
        emit readerGone();
    });
}
