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

namespace {

// Returns the company code the site detects for the number; empty when the
// detection fails.
std::string detectCompanyCode(const std::string& waybill, const ServiceEndpoint& site) {
    HttpRequestOptions detection;
    detection.url =
        site.origin() + "/autonumber/autoComNum?resultv2=1&text=" + encodeUrlComponent(waybill);
    detection.extraCaFile = site.caFile;
    const std::string answer = httpRequestBytes(detection);
    return textBetween(answer, "[{\"comCode\":\"", "\"");
}

// Returns 1 when the answer says "ok", after appending its steps.
int readChannel1Answer(const std::string& answer) {
    currentResult.times.clear();
    currentResult.contexts.clear();
    JsonDocument document;
    document.parse(answer);
    if (document.getText("message") != "ok") return 0;
    const int count = document.memberCount("data");
    StepFilter filter(currentResult);
    for (int i = 0; i < count; ++i) {
        const std::string step = "data[" + std::to_string(i) + "]";
        filter.offer(document.getText(step + ".time"), document.getText(step + ".context"));
    }
    return 1;
}

}  // namespace

int queryChannel1(const std::string& waybill, const ServiceHosts& hosts) {
    const ServiceEndpoint& site = hosts.trackingSite;
    const std::string code = detectCompanyCode(waybill, site);

    HttpRequestOptions query;
    query.url = site.origin() + "/query?type=" + encodeUrlBytes(code) +
                "&postid=" + encodeUrlComponent(waybill) + "&temp=" + randomDigitFraction() +
                "&phone=";
    query.method = kHttpGet;
    query.headers = channel1QueryHeaders(site, csrfTokenValue);
    query.extraCaFile = site.caFile;
    const std::string answer = decodeUtf8ToGbk(httpRequestWithStatus(query));

    currentResult.companyName = companyNameForCode(code);
    return readChannel1Answer(answer);
}
