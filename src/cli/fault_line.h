// How a runtime fault is told on standard error, as the GNU tools tell
// theirs: the program's name, what it concerns (a file, a number), why.
#pragma once

#include <QString>

// Returns "morvane-track: SUBJECT: REASON" and a line end; without a
// subject "morvane-track: REASON".
QString faultLine(const QString& subject, const QString& reason);
