/*
 * Writes QString text to stdout or stderr as UTF-8. Every text passes through visibleText except
 * the progress line, whose terminal controls must reach the terminal as they are.
 */
#include "cli/console.h"

#include <cstdio>

#include "tracking/visible_text.h"

namespace {

// Flushes after writing so each message reaches the stream at once; returns true only when every
// byte was written and the flush succeeded.
bool writeAll(std::FILE* stream, std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
           std::fflush(stream) == 0;
}

}  // namespace

bool printOut(const QString& text) {
    const QByteArray bytes = visibleText(text, TextLines::Kept).toUtf8();
    return writeAll(stdout, {bytes.constData(), static_cast<std::size_t>(bytes.size())});
}

bool printOutBytes(std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

bool flushOut() { return std::fflush(stdout) == 0; }

void printError(const QString& text) {
    const QByteArray bytes = visibleText(text, TextLines::Kept).toUtf8();
    writeAll(stderr, {bytes.constData(), static_cast<std::size_t>(bytes.size())});
}

void printTerminalLine(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    writeAll(stderr, {bytes.constData(), static_cast<std::size_t>(bytes.size())});
}
