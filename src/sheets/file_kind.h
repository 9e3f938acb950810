// What a dropped file is, told by its first bytes rather than its name: a
// zip container (an .xlsx workbook, or not), a file kind that no import can
// read (an old binary .xls, an image, a PDF, bytes full of control
// characters), or anything else as text.
#pragma once

#include <string_view>

enum class FileKind { Text, Zip, Unreadable };

// Returns the kind of a file that begins with `head`.
FileKind fileKindOf(std::string_view head);
