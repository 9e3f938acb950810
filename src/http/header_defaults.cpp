/*
 * Copies the caller's block, appends each default whose probe the block lacks (POST-only ones just
 * for POST), then optionally rewrites the names.
 */
#include "http/header_defaults.h"

#include "http/header_text.h"
#include "http/http_verb.h"
#include "text/gbk_text.h"

std::string completedHeaders(const HttpRequestOptions& options, const HeaderDefaults& defaults) {
    std::string block = options.headers;
    // In line-ending mode the caller's last line needs its CR LF before the first default follows.
    if (defaults.endLines && !block.empty()) block += "\r\n";
    if (options.addDefaultHeaders) {
        if (block.empty()) block = defaults.whenEmpty;
        for (const DefaultHeader& header : defaults.lines) {
            if (header.postOnly && options.method != kHttpPost) continue;
            if (gbkContains(block, header.probe, true)) continue;
            block += defaults.endLines ? header.line + "\r\n" : "\r\n" + header.line;
        }
    }
    if (options.normaliseHeaderCase) block = normaliseHeaderNames(block);
    return block;
}
