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

// Returns the bytes with exactly 0x00-0x20, 0x7F, 0x80 and above, "&" and
// "#" written as %XX, every other byte as it came: for a value a service
// gave us to send back, whose own escapes and punctuation must reach it
// unchanged, but which must neither break the URL nor add a parameter or
// cut the query.
std::string escapeUrlBreakingBytes(const std::string& bytes);
