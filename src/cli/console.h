// What the command line prints: UTF-8 text on standard output and standard
// error, whatever the locale, since the program's texts are Chinese.
#pragma once

#include <QString>
#include <string_view>

// Writes `text` to standard output; false when it could not all be written.
bool printOut(const QString& text);
// Writes bytes as they are to standard output, buffered; false when they
// could not be. flushOut() sends what is buffered.
bool printOutBytes(std::string_view bytes);
bool flushOut();
// Writes `text` to standard error.
void printError(const QString& text);
