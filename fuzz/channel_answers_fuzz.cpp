// Feeds arbitrary bytes, as the transport hands a body over, to every
// channel's answer reader and to the URLs built from service answers, with
// the same bytes as the waybill. Beyond not crashing:
// - the kept steps obey the step filter, and a failed read leaves what its
//   channel promises;
// - the history text the steps are stored as reads back to the same steps
//   (a lone line feed with a CR before it, as the JSON reader has it);
// - the waybill stays in its own URL parameter and the URL keeps its
//   parameters, whatever the answer holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/channels.h"
#include "core/history_text.h"
#include "core/url_component.h"
#include "fuzz_support.h"
#include "http/charset_conversions.h"
#include "text/charset.h"

namespace {

const TrackResult kEarlierResult{"earlier", {"2020-11-05 12:34:56"}, {"earlier step"}};

void requireFilteredSteps(const TrackResult& result) {
    require(result.times.size() == result.contexts.size(), "times and contexts pair up");
    std::string previous;
    for (const std::string& context : result.contexts) {
        require(context != previous, "no step repeats the context before it");
        previous = context;
    }
}

void requireStoredHistoryReadsBack(const TrackResult& result) {
    const TrackResult stored = readHistorySteps(buildHistoryText(result));
    require(stored.times.size() == result.times.size(), "the stored history keeps every step");
    for (std::size_t i = 0; i < result.times.size(); ++i) {
        require(stored.times[i] == withStoredLineBreaks(result.times[i]) &&
                    stored.contexts[i] == withStoredLineBreaks(result.contexts[i]),
                "the stored history reads back to the same steps");
    }
}

void requireRead(const TrackResult& result) {
    requireFilteredSteps(result);
    requireStoredHistoryReadsBack(result);
}

// Returns the names and values of the query parameters, in order.
std::vector<std::pair<std::string, std::string>> queryParameters(const std::string& url) {
    std::vector<std::pair<std::string, std::string>> parameters;
    std::size_t at = url.find('?');
    while (at != std::string::npos) {
        const std::size_t end = url.find('&', at + 1);
        const std::string pair = url.substr(at + 1, end - at - 1);
        const std::size_t equals = pair.find('=');
        parameters.emplace_back(pair.substr(0, equals),
                                equals == std::string::npos ? "" : pair.substr(equals + 1));
        at = end;
    }
    return parameters;
}

// The URL has no byte that would end or break it, exactly the parameters
// `names` in this order, and the waybill, escaped, in parameter `waybillName`.
void requireWaybillInItsParameter(const std::string& url, const std::vector<std::string>& names,
                                  const std::string& waybillName, const std::string& waybill) {
    for (const char byte : url) {
        const auto value = static_cast<unsigned char>(byte);
        require(value > 0x20 && value < 0x7F && byte != '#', "the URL holds no breaking byte");
    }
    const auto parameters = queryParameters(url);
    require(parameters.size() == names.size(), "the URL keeps its parameters");
    for (std::size_t i = 0; i < names.size(); ++i) {
        require(parameters[i].first == names[i], "the URL keeps its parameters in order");
        if (names[i] == waybillName) {
            require(parameters[i].second == encodeUrlComponent(waybill),
                    "the waybill stays in its parameter");
        }
    }
}

void readChannel1(std::string_view body, const std::string& waybill) {
    const std::string code = channel1CompanyCode(body);
    requireWaybillInItsParameter(
        channel1QueryUrl(ServiceHosts{}.trackingSite, code, waybill, "0.1234567890123456"),
        {"type", "postid", "temp", "phone"}, "postid", waybill);
    TrackResult result = kEarlierResult;
    if (readChannel1Answer(body, code, result) == 0) {
        require(result.times.empty(), "a failed channel-1 read leaves no steps");
    }
    requireRead(result);
}

void readChannel2(std::string_view body) {
    TrackResult result = kEarlierResult;
    std::string message;
    const int status = readChannel2Answer(bodyTextByDeclaredCharset(body), message, result);
    const bool untouched = result.companyName == kEarlierResult.companyName &&
                           result.times == kEarlierResult.times &&
                           result.contexts == kEarlierResult.contexts;
    require(untouched || message == gbk("查询成功"), "only code 1000 changes the result");
    require(status == 0 || message == gbk("查询成功"), "a success says so");
    requireRead(result);
}

void readChannel3(std::string_view body, const std::string& waybill) {
    requireWaybillInItsParameter(channel3ApiUrl(ServiceHosts{}.expressApi, body, waybill),
                                 {"query_from_srcid", "isBaiduBoxApp", "isWisePc", "tokenV2", "cb",
                                  "appid", "com", "nu", "vcode", "token", "qid", "_"},
                                 "nu", waybill);
    TrackResult result = kEarlierResult;
    if (readChannel3Answer(body, result, true) == 0) {
        require(result.times.empty() && result.companyName == kEarlierResult.companyName,
                "a failed channel-3 read empties the steps and keeps the company");
    }
    requireRead(result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzzText(data, size);
    const std::string waybill(body);
    readChannel1(body, waybill);
    readChannel2(body);
    readChannel3(body, waybill);
    return 0;
}
