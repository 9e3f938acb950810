#include "tracking/import_queue.h"

#include <unistd.h>

#include <QFile>

#include "tracking/gbk_qstring.h"

namespace {

constexpr int kStallWatchPeriodMs = 500;

}  // namespace

// Standard input is a stream: read without clocks, so a producer may take
// its time (readImportStream).
ImportOutcome readImportFileOrStandardInput(const std::string& path, ImportProgress& progress) {
    if (path == "-") return readImportStream(STDIN_FILENO, progress);
    return readImportFile(path, progress);
}

// The reader holds its pending import, not only the queue: a read given up
// on still has somewhere to write when it returns at last.
struct ImportQueue::Pending {
    ImportOutcome read;  // written by the worker alone
    ImportOutcome outcome;
    bool ready = false;
    QString path;  // of a file, for the report
    int group = 0;
    std::shared_ptr<ImportProgress> progress = std::make_shared<ImportProgress>();
};

ImportQueue::ImportQueue(FileReader readFile, std::chrono::milliseconds stallLimit,
                         std::function<std::size_t()> room, QObject* parent)
    : QObject(parent),
      readFile_(std::move(readFile)),
      stallLimit_(stallLimit),
      room_(std::move(room)) {
    stallWatch_.setInterval(kStallWatchPeriodMs);
    connect(&stallWatch_, &QTimer::timeout, this, &ImportQueue::giveUpStalled);
}

void ImportQueue::importText(const QString& boxText) {
    enqueue({}, ++groups_, [boxText](ImportProgress& progress) {
        return readImportText(toGbk(boxText), progress);
    });
}

// Text from another program may end its lines with CR LF or CR, or hold
// the line and paragraph separators and no-break spaces; the import
// window's box would make them LF and blanks.
void ImportQueue::importPastedText(const QString& pasted) {
    enqueue({}, ++groups_, [pasted](ImportProgress& progress) {
        QString text = pasted;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (QChar& c : text) {
            if (c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                c = u'\n';
            else if (c == QChar::Nbsp)
                c = u' ';
        }
        return readImportText(toGbk(text), progress);
    });
}

void ImportQueue::importFiles(const QStringList& paths) {
    const int group = ++groups_;
    for (const QString& path : paths)
        enqueue(path, group,
                [file = QFile::encodeName(path).toStdString(),
                 read = readFile_](ImportProgress& progress) { return read(file, progress); });
}

void ImportQueue::clear() {
    readers_.dropAll();
    pending_.clear();
    unread_.clear();
    stallWatch_.stop();
}

void ImportQueue::enqueue(const QString& path, int group,
                          std::function<ImportOutcome(ImportProgress&)> readRows) {
    auto pending = std::make_shared<Pending>();
    pending->path = path;
    pending->group = group;
    pending_.push_back(pending);
    stallWatch_.start();
    readers_.start(
        pending->progress,
        [pending, readRows = std::move(readRows)] {
            // The clocks start here, not while the import waited its turn.
            pending->progress->start();
            pending->read = guardedImport([&] { return readRows(*pending->progress); });
            pending->progress->finish();
        },
        [this, pending] {
            if (pending->ready) return;  // given up on meanwhile
            pending->outcome = std::move(pending->read);
            pending->ready = true;
            handOut();
        });
}

void ImportQueue::giveUpStalled() {
    bool gaveUp = false;
    for (const auto& pending : pending_)
        if (!pending->ready && pending->progress->stalled(stallLimit_)) {
            pending->progress->requestStop();
            pending->outcome = {{}, ImportFault::Stalled};
            pending->ready = true;
            gaveUp = true;
        }
    if (gaveUp) handOut();
}

void ImportQueue::handOut() {
    while (!pending_.empty() && pending_.front()->ready) {
        const std::shared_ptr<Pending> next = pending_.front();
        pending_.pop_front();
        if (next->group != unreadGroup_) reportUnread();
        unreadGroup_ = next->group;
        if (next->outcome.fault != ImportFault::None)
            unread_.push_back({next->path, next->outcome.fault});
        std::vector<std::string>& rows = next->outcome.rows;
        if (const std::size_t room = room_ ? room_() : rows.size(); rows.size() > room) {
            unread_.push_back({next->path, ImportFault::ListFull, rows.size() - room});
            rows.resize(room);
            rows.shrink_to_fit();
        }
        if (!rows.empty()) emit rowsRead(std::move(rows));
    }
    if (pending_.empty() || pending_.front()->group != unreadGroup_) reportUnread();
    if (pending_.empty()) {
        stallWatch_.stop();
        emit settled();
    }
}

void ImportQueue::reportUnread() {
    if (unread_.isEmpty()) return;
    const QList<UnreadFile> files = std::move(unread_);
    unread_.clear();
    emit filesUnread(files);
}
