#pragma once

#include <string>

// Returns the GBK text as a URL query value: converted to UTF-8, every byte
// other than the RFC 3986 unreserved characters (letters, digits, "-", ".",
// "_", "~") written as %XX. Letters and digits come out unchanged.
std::string encodeUrlComponent(const std::string& gbkText);

// Returns the bytes as a URL query value, escaped as encodeUrlComponent does
// but without a charset conversion: for text a service sent, which goes back
// to it byte for byte once the server decodes the value.
std::string encodeUrlBytes(const std::string& bytes);
