#include "cli/reader_gone_watch.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

bool standardOutputIsPipe() {
    struct stat status {};
    return ::fstat(STDOUT_FILENO, &status) == 0 && S_ISFIFO(status.st_mode);
}

// Only an error or a hang-up tells it: a pipe opened for reading and
// writing may poll as readable too.
bool pipeReaderGone() {
    pollfd end{STDOUT_FILENO, 0, 0};
    return ::poll(&end, 1, 0) == 1 && (end.revents & (POLLERR | POLLHUP)) != 0;
}

}  // namespace

bool standardOutputReaderGone() { return standardOutputIsPipe() && pipeReaderGone(); }

ReaderGoneWatch::ReaderGoneWatch(QObject* parent) : QObject(parent) {
    if (!standardOutputIsPipe()) return;
    notifier_ = new QSocketNotifier(STDOUT_FILENO, QSocketNotifier::Read, this);
    // Woken for anything else, it leaves the news to the next row's write
    // (EPIPE) rather than wake the loop on and on.
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        notifier_->setEnabled(false);
        if (pipeReaderGone()) emit readerGone();
    });
}
