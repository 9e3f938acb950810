// Text from outside (a service's answer, a file's lines, a file's name, a
// name in 备注) shown to a person: on a terminal, in a message box or a
// desktop notice. A control character in it could clear a screen, set a
// window's title, hide or reorder what follows; so each is shown as the
// escape JSON writes for it (\u001b, \n, \t, ...), which reads the same in
// every front end and leaves JSON text as it was.
#pragma once

#include <QString>

enum class TextLines {
    Escaped,  // one line: line breaks and tabs are escaped too
    Kept,     // line feeds and tabs stay, so lines and columns stay apart
};

// Returns `text` with every control character (C0, DEL, C1), format
// character (bidirectional overrides, zero-width characters) and line or
// paragraph separator shown as its escape; LF and tab stay when `lines`
// keeps them.
QString visibleText(const QString& text, TextLines lines = TextLines::Escaped);

// The most of an answer a message quotes, in UTF-8 bytes: enough to read
// what a service said, never a page of it.
inline constexpr qsizetype kQuotedAnswerBytes = 300;

// Returns `answer` as visible text on one line, cut to kQuotedAnswerBytes
// at a character's end with "…" where it was cut.
QString quotedAnswer(const QString& answer);
