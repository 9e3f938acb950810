// Helpers shared by the request function tests.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "closed_port.h"
#include "fake_http_server.h"

// The user-agent line the request functions fall back to.
inline const std::string kDefaultAgent =
    "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

// Returns `text` with "{host}" as 127.0.0.1:<port> and "{base}" as the
// server's base URL.
inline std::string withServer(const FakeHttpServer& server, std::string text) {
    const std::pair<std::string, std::string> fills[] = {
        {"{host}", "127.0.0.1:" + std::to_string(server.port())}, {"{base}", server.baseUrl()}};
    for (const auto& [key, value] : fills) {
        for (std::size_t at; (at = text.find(key)) != std::string::npos;) {
            text.replace(at, key.size(), value);
        }
    }
    return text;
}

// Returns the raw request made of `lines` (each ended by CR LF), the empty
// line and `body`, with the server filled in.
inline std::string expectedRequest(const FakeHttpServer& server,
                                   std::initializer_list<std::string> lines,
                                   const std::string& body = "") {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return withServer(server, text + "\r\n" + body);
}
