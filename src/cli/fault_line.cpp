/*
 * Builds fault messages: faultLine("a.csv", "x") yields "morvane-track: a.csv: x" and a line feed.
 */
#include "cli/fault_line.h"

QString faultLine(const QString& subject, const QString& reason) {
    const QString program = QStringLiteral("morvane-track: ");
    if (subject.isEmpty()) return program + reason + u'\n';
    return program + subject + QStringLiteral(": ") + reason + u'\n';
}
