#pragma once

#include <string>

// Returns the GBK text as a URL query value: converted to UTF-8, every byte
// other than the RFC 3986 unreserved characters (letters, digits, "-", ".",
// "_", "~") written as %XX. Letters and digits come out unchanged.
std::string encodeUrlComponent(const std::string& gbkText);
