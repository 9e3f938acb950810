#pragma once

#include <string>

// Returns the verb of a method code ("GET" for 0, "POST" for 1, ...);
// codes outside 0 to 7 give "GET".
std::string httpVerbOf(int method);
