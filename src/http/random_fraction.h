#pragma once

#include <string>

// Returns "0." followed by 16 random decimal digits (always 18 bytes).
std::string randomDigitFraction();
