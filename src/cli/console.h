// What the command line prints: UTF-8 text on standard output and standard
// error, whatever the locale, since the program's texts are Chinese. Texts
// for people may quote what came from outside (a step, a file's name, a
// name in 备注): their control characters are shown as escapes
// (visibleText), so nothing printed drives the terminal.
#pragma once

#include <QString>
#include <string_view>

// Writes `text` to standard output, visibly; false when it could not all be
// written.
bool printOut(const QString& text);
// Writes bytes as they are to standard output, buffered; false when they
// could not be (errno tells why). flushOut() sends what is buffered.
bool printOutBytes(std::string_view bytes);
bool flushOut();
// Writes `text` to standard error, visibly.
void printError(const QString& text);
// Writes the progress line's own text with the terminal's controls that
// redraw it, as it is.
void printTerminalLine(const QString& text);
