#pragma once

#include <string>

// Returns the display name for a channel-1 company code: the name of the
// first table row whose text (code and name) contains the code, letter case
// ignored; the code itself when no row contains it; the empty text for an
// empty code.
std::string companyNameForCode(const std::string& code);
