// The batch list's imports on their own: the list's bound and what is told
// of the rows past it, typed text read within a file's bounds, and standard
// input read without clocks however slowly its producer writes.
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <string>
#include <thread>
#include <vector>

#include "tracking/import_messages.h"
#include "tracking_fixture.h"

namespace {

using namespace std::chrono_literals;

// A queue whose list holds `room` rows, with what it gave out.
struct Imports {
    explicit Imports(std::size_t room, ImportQueue::FileReader readFile = readImportFile,
                     std::chrono::milliseconds stall = 10s)
        : queue(std::move(readFile), stall, [this, room] { return room - rows.size(); }) {
        QObject::connect(&queue, &ImportQueue::rowsRead, [this](std::vector<std::string> read) {
            rows.insert(rows.end(), read.begin(), read.end());
        });
        QObject::connect(&queue, &ImportQueue::filesUnread,
                         [this](const QList<UnreadFile>& files) { unread += files; });
    }
    bool settle() {
        return waitUntil([this] { return !queue.pending(); });
    }
    ImportQueue queue;
    std::vector<std::string> rows;
    QList<UnreadFile> unread;
};

// Rows past the list's room are left out, and the box names how many and
// from which import; the imports after a full list give nothing more.
TEST(ImportQueueTest, RowsPastTheListsBoundAreLeftOutAndCounted) {
    Imports imports(3);
    imports.queue.importText(QStringLiteral("A1\nB2"));
    imports.queue.importText(QStringLiteral("C3\nD4\nE5"));
    ASSERT_TRUE(imports.settle());
    EXPECT_EQ(imports.rows, (std::vector<std::string>{"A1", "B2", "C3"}));
    ASSERT_EQ(imports.unread.size(), 1);
    EXPECT_EQ(imports.unread.first().fault, ImportFault::ListFull);
    EXPECT_EQ(imports.unread.first().leftOut, 2u);
    EXPECT_EQ(unreadFilesText(imports.unread),
              QStringLiteral("部分运单号未导入\n批量列表已满（最多 1048576 行），其后的 2 "
                             "个运单号未导入\n请先查询或清空列表，再导入其余运单号"));
}

// Typed and pasted text keeps to a file's bounds: a line of text past a
// sheet's last column is refused, not read whole.
TEST(ImportQueueTest, TypedAndPastedTextKeepToAFilesBounds) {
    Imports imports(kMostListRows);
    QString wide;
    for (std::size_t i = 0; i <= kMostSheetColumns; ++i) wide += QStringLiteral("7,");
    imports.queue.importText(wide);
    imports.queue.importPastedText(wide);
    ASSERT_TRUE(imports.settle());
    EXPECT_TRUE(imports.rows.empty());
    ASSERT_EQ(imports.unread.size(), 2);
    EXPECT_EQ(imports.unread.at(0).fault, ImportFault::TooLarge);
    EXPECT_EQ(imports.unread.at(1).fault, ImportFault::TooLarge);
    EXPECT_TRUE(unreadFilesText(imports.unread.mid(0, 1))
                    .startsWith(QStringLiteral("无法导入运单号\n导入的内容过大\n")));
}

// Standard input is a stream: a producer that writes a line now and then,
// each wait longer than the stall limit, is read to its end.
TEST(ImportQueueTest, StandardInputFromASlowProducerIsReadToItsEnd) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const int savedInput = ::dup(STDIN_FILENO);
    ASSERT_EQ(::dup2(pipeEnds[0], STDIN_FILENO), STDIN_FILENO);
    ::close(pipeEnds[0]);
    std::jthread producer([in = pipeEnds[1]] {
        for (const std::string line : {"YT1000000000001\n", "YT1000000000002\n"}) {
            std::this_thread::sleep_for(700ms);
            if (::write(in, line.data(), line.size()) < 0) break;
        }
        ::close(in);
    });
    Imports imports(kMostListRows, readImportFileOrStandardInput, 300ms);
    imports.queue.importFiles({QStringLiteral("-")});
    const bool settled = imports.settle();
    producer.join();
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    ASSERT_TRUE(settled);
    EXPECT_TRUE(imports.unread.isEmpty());
    EXPECT_EQ(imports.rows, (std::vector<std::string>{"YT1000000000001", "YT1000000000002"}));
}

}  // namespace
