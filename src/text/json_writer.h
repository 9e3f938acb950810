// The serialiser behind JsonDocument::toText.
#pragma once

#include <string>

#include "text/json_node.h"

// Appends the JSON text of `node` to `out`. `pretty` breaks objects into one
// member per line, indented by tabs; `escape` writes \\, \/, \" and the
// control escapes inside strings and keys.
void writeJson(const JsonNode& node, bool pretty, bool escape, std::u16string& out);
