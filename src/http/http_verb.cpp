/*
 * Maps a method code to its verb by indexing a fixed table.
 */
#include "http/http_verb.h"

#include <array>

std::string httpVerbOf(int method) {
    static const std::array<const char*, 8> verbs = {"GET",     "POST",   "HEAD",  "PUT",
                                                     "OPTIONS", "DELETE", "TRACE", "CONNECT"};
    // Out-of-range codes, such as 9 or -1, give GET.
    if (method < 0 || method >= static_cast<int>(verbs.size())) return verbs[0];
    return verbs[static_cast<std::size_t>(method)];
}
