// The imports of the batch list (the import window's text, a paste, dropped
// files), each read, decoded and split into rows on a reader thread, since
// a hundred thousand numbers take longer than the window may stall, and at
// most two at once. Rows come out in the order the imports were asked for.
// A file that cannot be read is reported with its fault, once for the
// files asked for together; a file whose reading makes no progress for the
// stall limit is given up and asked to stop, and the imports behind it go
// on. A read's clocks start when its reading does, not while it waits for
// a reader. The list holds at most kMostListRows: rows past it are left
// out and reported with the import that gave them.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/import_file.h"
#include "tracking/import_readers.h"

// Reads the file `path` as a dropped file is read; "-" is standard input,
// read by the rules and bounds of a file but without clocks.
ImportOutcome readImportFileOrStandardInput(const std::string& path, ImportProgress& progress);

// The most rows the batch list holds, a sheet's; an import past it gives
// the rows that fit.
constexpr std::size_t kMostListRows = kMostSheetRows;

struct UnreadFile {
    QString path;  // empty for a text that gave no rows
    ImportFault fault = ImportFault::None;
    std::size_t leftOut = 0;  // with ListFull: the rows that did not fit
};

class ImportQueue : public QObject {
    Q_OBJECT
  public:
    // Reads one file (a native file name) on an import's worker.
    using FileReader = std::function<ImportOutcome(const std::string&, ImportProgress&)>;

    // `room` tells how many more rows the list takes (kMostListRows less
    // what it holds); asked as each import's rows go out.
    ImportQueue(FileReader readFile, std::chrono::milliseconds stallLimit,
                std::function<std::size_t()> room, QObject* parent = nullptr);

    // The rows of a text as the import window's box holds it.
    void importText(const QString& boxText);
    // The rows of text pasted from another program.
    void importPastedText(const QString& pasted);
    // The rows of files dropped together.
    void importFiles(const QStringList& paths);

    // Returns true while an import is being read; its rows are not out yet.
    bool pending() const { return !pending_.empty(); }
    // Drops the imports not out yet and the faults not reported.
    void clear();

  signals:
    void rowsRead(std::vector<std::string> rows);
    // The files of one group that could not be read, once its last is in.
    void filesUnread(const QList<UnreadFile>& files);
    // Every import asked for is out.
    void settled();

  private:
    struct Pending;
    void enqueue(const QString& path, int group,
                 std::function<ImportOutcome(ImportProgress&)> readRows);
    void handOut();
    void giveUpStalled();
    void reportUnread();

    FileReader readFile_;
    std::chrono::milliseconds stallLimit_;
    std::function<std::size_t()> room_;
    // In the order asked for; the first ones that are ready are handed out.
    std::deque<std::shared_ptr<Pending>> pending_;
    int groups_ = 0;  // imports asked for together share a group
    QList<UnreadFile> unread_;
    int unreadGroup_ = -1;
    QTimer stallWatch_;
    // Declared last: closed first, so no read reports to the members above.
    ImportReaders readers_{this};
};
