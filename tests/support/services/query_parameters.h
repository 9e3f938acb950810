// Query parameters of a recorded request target, percent escapes decoded.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Returns the path of a target ("/a/b?x=1" gives "/a/b").
std::string targetPath(std::string_view target);

// Returns every name=value pair of the target's query in order, both sides
// percent-decoded ("+" stays "+"); a fragment is not part of the query.
std::vector<std::pair<std::string, std::string>> queryParameters(std::string_view target);

// Returns the decoded value of the first parameter named `name`; empty when
// absent.
std::string queryParameter(std::string_view target, std::string_view name);

// Returns `text` with every "%XX" replaced by its byte; other bytes stay.
std::string percentDecodeBytes(std::string_view text);
