#include "core/channels.h"
#include "core/query_state.h"
#include "core/step_filter.h"
#include "core/url_component.h"
#include "http/charset_conversions.h"
#include "http/request_text.h"
#include "text/charset.h"
#include "text/json_document.h"

namespace {

constexpr int kCodeSuccess = 1000;

// Returns the message the service's code stands for; empty for a code it
// does not have.
std::string messageForCode(int code) {
    switch (code) {
        case kCodeSuccess:
            return gbk("查询成功");
        case 1001:
            return gbk("请输入快递单号！");
        case 1002:
            return gbk("请输入正确的快递单号！");
        case 5001:
            return gbk("接口冷却中！");
        case 5002:
            return gbk("无权操作！");
        default:
            return {};
    }
}

// Returns 1 when the code reads as the text "1000", after taking the company
// and the steps; the steps are emptied either way.
int readChannel2History(const std::string& answer, TrackResult& result) {
    result.times.clear();
    result.contexts.clear();
    JsonDocument document;
    document.parse(answer);
    if (document.getText("code") != "1000") return 0;
    const int count = document.memberCount("data");
    result.companyName = document.getText("Express Company.Name of company");
    StepFilter filter(result);
    for (int i = 0; i < count; ++i) {
        const std::string step = "data[" + std::to_string(i) + "]";
        filter.offer(document.keyAt(step), document.getText(step));
    }
    return 1;
}

// A failed request, or an answer without a code, which the service always
// gives, could not be asked.
RequestFailure channel2Failure(const HttpRequestOptions& request, std::string_view text) {
    if (request.failure.failed()) return request.failure;
    JsonDocument document;
    document.parse(percentDecode(text, true));
    if (document.getText("code").empty()) return {RequestFault::Unreadable, 0};
    return {};
}

}  // namespace

int readChannel2Answer(std::string_view text, std::string& message, TrackResult& result) {
    const std::string answer = percentDecode(text, true);
    JsonDocument document;
    document.parse(answer);
    const int code = document.getInt("code");
    const std::string known = messageForCode(code);
    message = known.empty() ? answer : known;
    if (code != kCodeSuccess) return 0;
    return readChannel2History(answer, result);
}

int queryChannel2(QueryState& state, const std::string& waybill, std::string& message,
                  const ServiceHosts& hosts, RequestFailure* failure) {
    const ServiceEndpoint& api = hosts.trackingApi;
    HttpRequestOptions request;
    request.url = api.origin() + "/API/kd.php?Express=" + encodeUrlComponent(waybill);
    request.extraCaFile = api.caFile;
    request.bounds = api.bounds;
    const std::string text = httpRequestText(request);
    const int status = readChannel2Answer(text, message, state.currentResult);
    if (failure) *failure = status == 1 ? RequestFailure{} : channel2Failure(request, text);
    return status;
}
