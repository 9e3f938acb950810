// The HTML table that goes on the clipboard beside the plain text, so a
// spreadsheet pasting it keeps every cell as text: long numbers keep their
// digits and leading zeros, and "=..." stays words, not a formula.
#pragma once

#include <string>
#include <vector>

// Returns a UTF-8 HTML document holding one table of `rows` (UTF-8 cells),
// every cell marked as text for Excel (mso-number-format "@") and for
// LibreOffice (sdnum "@"); <, >, & and " are escaped, a line break inside a
// cell becomes <br>.
std::string htmlTable(const std::vector<std::vector<std::string>>& rows);
