/*
 * Asks the tracking site in two requests: a detection request whose answer names a company code,
 * then a query for the waybill with that code, read into the state's current result. The detected
 * code feeds both the query URL and the company name, and the name is set even when the answer is
 * not ok. When the status is 0, channel1Failure decides whether the service could not be asked by
 * looking at the detection request first, then the query, then the answer's message.
 */
#include "core/channels.h"
#include "core/company_table.h"
#include "core/query_state.h"
#include "core/service_constants.h"
#include "core/step_filter.h"
#include "core/url_component.h"
#include "http/charset_conversions.h"
#include "http/random_fraction.h"
#include "http/request_bytes.h"
#include "http/request_status.h"
#include "http/text_cut.h"
#include "text/json_document.h"

std::string channel1CompanyCode(std::string_view detectionAnswer) {
    // The start marker holds the opening of the answer's array, so the code read is the first
    // entry's.
    return textBetween(detectionAnswer, "[{\"comCode\":\"", "\"");
}

std::string channel1QueryUrl(const ServiceEndpoint& site, const std::string& code,
                             const std::string& waybill, const std::string& temp) {
    return site.origin() + "/query?type=" + encodeUrlBytes(code) +
           "&postid=" + encodeUrlComponent(waybill) + "&temp=" + temp + "&phone=";
}

int readChannel1Answer(std::string_view body, const std::string& code, TrackResult& result) {
    const std::string answer = decodeUtf8ToGbk(body);
    result.companyName = companyNameForCode(code);
    // Steps are emptied before the answer is read, so a refused answer leaves none from an earlier
    // query.
    result.times.clear();
    result.contexts.clear();
    JsonDocument document;
    document.parse(answer);
    if (document.getText("message") != "ok") return 0;
    const int count = document.memberCount("data");
    StepFilter filter(result);
    for (int i = 0; i < count; ++i) {
        const std::string step = "data[" + std::to_string(i) + "]";
        filter.offer(document.getText(step + ".time"), document.getText(step + ".context"));
    }
    return 1;
}

namespace {

// A request that failed, the detection's first, makes the query one that
// could not be asked; so does an answer without a message, which no
// service of this kind gives.
RequestFailure channel1Failure(const HttpRequestOptions& detection, const HttpRequestOptions& query,
                               std::string_view body) {
    if (detection.failure.failed()) return detection.failure;
    if (query.failure.failed()) return query.failure;
    JsonDocument document;
    document.parse(decodeUtf8ToGbk(body));
    // An answer whose message is present but not ok keeps no fault: the service was asked and gave
    // no steps.
    if (document.getText("message").empty()) return {RequestFault::Unreadable, 0};
    return {};
}

}  // namespace

int queryChannel1(QueryState& state, const std::string& waybill, const ServiceHosts& hosts,
                  RequestFailure* failure) {
    const ServiceEndpoint& site = hosts.trackingSite;
    HttpRequestOptions detection;
    detection.url =
        site.origin() + "/autonumber/autoComNum?resultv2=1&text=" + encodeUrlComponent(waybill);
    detection.extraCaFile = site.caFile;
    detection.bounds = site.bounds;
    // The detection body is used even when that request failed; its failure is looked at only if
    // the query's status is 0.
    const std::string code = channel1CompanyCode(httpRequestBytes(detection));

    HttpRequestOptions query;
    query.url = channel1QueryUrl(site, code, waybill, randomDigitFraction());
    query.method = kHttpGet;
    query.headers = channel1QueryHeaders(site, state.csrfToken);
    query.extraCaFile = site.caFile;
    query.bounds = site.bounds;
    const std::string body = httpRequestWithStatus(query);
    const int status = readChannel1Answer(body, code, state.currentResult);
    if (failure)
        *failure = status == 1 ? RequestFailure{} : channel1Failure(detection, query, body);
    return status;
}
