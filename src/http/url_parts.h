// Host, port and path of a URL as the request functions address it. A URL
// without a scheme is taken as http.
#pragma once

#include <string>
#include <string_view>

// Returns the host in lower case, with ":port" when `keepPort` is set. A
// query written directly after the host stays part of it.
std::string urlHost(std::string_view url, bool keepPort = false);

// Returns the port written in the URL (0 when the text after ":" has no
// digits), else 443 for https and 80 otherwise.
int urlPort(std::string_view url);

// Returns the path with query and fragment, in the URL's own case; "/" when
// nothing follows the host.
std::string urlPath(std::string_view url);
