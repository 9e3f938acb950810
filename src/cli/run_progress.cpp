/*
 * Counts a run's rows and draws its progress on standard error, then builds the closing summary.
 * Each rowDone or rowFailed raises the done count and the state counters. When shown, a one-second
 * timer and every change redraw one line that starts with a carriage return and ends with an
 * erase-to-end escape, so it overwrites itself. The line is cut to the terminal's width less one
 * column. note prints a line above the progress line, and finish stops the timer, erases the line
 * and returns the summary text.
 */
#include "cli/run_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "cli/console.h"

namespace {

// The redraw period, so that the time left and the rate move even when no row finishes.
constexpr int kTickMs = 1000;
// The width assumed when the terminal does not tell its own.
constexpr int kDefaultColumns = 80;

// The status bar's order of the counted states.
constexpr DeliveryState kCounted[] = {DeliveryState::Signed, DeliveryState::OutForDelivery,
                                      DeliveryState::OtherStep, DeliveryState::Problem,
                                      DeliveryState::NoInformation};
// Kept index for index with kCounted: the name at i labels the count of the state at i.
const char16_t* const kCountNames[] = {u"已签收", u"派送中", u"运输中", u"异常件", u"待揽收"};

int terminalColumns() {
    winsize size{};
    // Asks about standard error, where the line is drawn; a failing call or a zero width falls
    // back to 80.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return kDefaultColumns;
}

// East Asian wide and full-width characters, as terminals draw them.
bool isWide(char32_t c) {
    // The ranges are inclusive; a code point outside all of them counts as one column.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

RunProgress::RunProgress(int total, bool shown, QObject* parent)
    : QObject(parent), total_(total), shown_(shown) {
    clock_.start();
    // The clock runs even when hidden, because finish reports the time taken; the timer is never
    // started then.
    if (!shown_) return;
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, &RunProgress::redraw);
    tick_.start();
    redraw();
}

void RunProgress::rowDone(DeliveryState state) {
    ++done_;
    counters_.add(state);
    if (shown_) redraw();
}

void RunProgress::rowFailed() {
    ++done_;
    counters_.addFailed();
    if (shown_) redraw();
}

void RunProgress::note(const QString& text) {
    note_ = text;
    // Erases the drawn line first so the note does not land on top of it, then draws the line
    // again below the note.
    if (shown_) printTerminalLine(QStringLiteral("\r\x1b[K"));
    printError(text + u'\n');
    if (shown_) redraw();
}

QString RunProgress::countsText(const QString& between, const QString& separator) const {
    QStringList counts;
    for (std::size_t i = 0; i < std::size(kCounted); ++i)
        counts << QString::fromUtf16(kCountNames[i]) + between +
                      QString::number(counters_.answered(kCounted[i]));
    // The failed count appears only once at least one row has failed.
    if (counters_.failed() > 0)
        counts << QStringLiteral("失败") + between + QString::number(counters_.failed());
    return counts.join(separator);
}

void RunProgress::redraw() {
    printTerminalLine(u'\r' + cutToColumns(line(clock_.elapsed()), terminalColumns() - 1) +
                      QStringLiteral("\x1b[K"));
}

// Set close, as a status line is, so that a batch of thousands fits 80
// columns; what matters most comes first, so that a narrower terminal cuts
// the counts: the position, the time left and the rate, then the counts.
QString RunProgress::line(qint64 elapsedMs) const {
    // With no rows the share reads 100% instead of dividing by zero. For example, 37 of 200 done
    // gives 37*100/200 = 18 by integer division, so the line starts "37/200 18%".
    const int share = total_ > 0 ? done_ * 100 / total_ : 100;
    QString text = QStringLiteral("%1/%2 %3%").arg(done_).arg(total_).arg(share);
    if (done_ > 0 && elapsedMs > 0) {
        const double perSecond = done_ * 1000.0 / static_cast<double>(elapsedMs);
        // For example, 50 rows in 20000 ms is 2.5 rows a second, so 150 rows left give 60 seconds,
        // shown as "剩余1:00 2.5行/秒".
        const auto left = static_cast<qint64>((total_ - done_) / perSecond);
        text += QStringLiteral(" 剩余%1 %2行/秒")
                    .arg(clockText(left), QString::number(perSecond, 'f', 1));
    }
    // The note shows on the line only until the first row is done; after that the counts replace
    // it.
    if (done_ == 0 && !note_.isEmpty()) return text + u' ' + note_;
    return text + u' ' + countsText({}, QStringLiteral(" "));
}

QString RunProgress::finish(bool stopped) {
    tick_.stop();
    if (shown_) printTerminalLine(QStringLiteral("\r\x1b[K"));
    QString summary = stopped ? QStringLiteral("已停止：") : QString();
    summary += QStringLiteral("完成 %1/%2 行：").arg(done_).arg(total_) +
               countsText(QStringLiteral(" "), QStringLiteral("，")) + QStringLiteral("；用时 ") +
               clockText(clock_.elapsed() / 1000);
    return summary;
}

QString clockText(qint64 seconds) {
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    // For example, 3725 seconds is 1 hour, 2 minutes and 5 seconds, giving "1:02:05"; 125 seconds
    // gives "2:05".
    const QString rest = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours == 0) return QStringLiteral("%1:%2").arg(minutes).arg(rest);
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(rest);
}

QString cutToColumns(const QString& text, int columns) {
    int used = 0;
    qsizetype end = 0;
    // Columns are counted per code point, but the cut is measured in UTF-16 units, so a character
    // outside the BMP moves end by two.
    for (const char32_t c : text.toUcs4()) {
        const int width = isWide(c) ? 2 : 1;
        // Stops at the first character that would overflow, so a wide character at the edge is
        // dropped whole rather than drawn in half; for example, 3 columns over "已签收" keep only
        // "已".
        if (used + width > columns) break;
        used += width;
        end += QChar::requiresSurrogates(c) ? 2 : 1;
    }
    return text.left(end);
}
