#include "core/channels.h"
#include "core/query_state.h"
#include "core/service_constants.h"
#include "core/step_filter.h"
#include "core/url_component.h"
#include "http/charset_conversions.h"
#include "http/epoch_text.h"
#include "http/header_field_list.h"
#include "http/request_bytes.h"
#include "http/text_cut.h"
#include "http/unescape_unicode.h"
#include "text/date_time_format.h"
#include "text/gbk_text.h"
#include "text/regex_matcher.h"

namespace {

// Returns the body bytes of a GET carrying the fixed cookie and headers;
// `failure` receives why no usable answer came.
std::string fetchWithChannel3Headers(const std::string& url, const ServiceEndpoint& endpoint,
                                     RequestFailure& failure) {
    HeaderFieldList fields;
    fields.add("Client-Ip", std::string(kChannel3ClientIp));
    fields.add("User-Agent", std::string(kChannel3UserAgent));
    HttpRequestOptions request;
    request.url = url;
    request.method = kHttpGet;
    request.cookies = std::string(kChannel3Cookie);
    request.headers = fields.headerBlock();
    request.extraCaFile = endpoint.caFile;
    request.bounds = endpoint.bounds;
    std::string body = httpRequestBytes(request);
    failure = request.failure;
    return body;
}

// Every answer of the express API carries a status, also one for a number
// it does not know; an answer without one is none of its answers.
RequestFailure channel3Failure(const RequestFailure& search, const RequestFailure& api,
                               std::string_view body) {
    if (search.failed()) return search;
    if (api.failed()) return api;
    if (unescapeUnicode(body).find("\"status\":") == std::string::npos)
        return {RequestFault::Unreadable, 0};
    return {};
}

}  // namespace

int readChannel3Answer(std::string_view body, TrackResult& result, bool hour24) {
    const std::string answer = unescapeUnicode(body);
    RegexMatcher company;
    company.execute("\",\"fullname\":\"(.*?)\",\"", answer);
    result.times.clear();
    result.contexts.clear();
    if (company.matchCount() == 0) return 0;
    result.companyName = company.submatchText(1, 1);

    RegexMatcher steps;
    steps.execute("\"time\":\"(.*?)\",\"desc\":\"(.*?)\"", answer);
    StepFilter filter(result);
    for (int i = 1; i <= steps.matchCount(); ++i) {
        const std::string time =
            gbkReplaceAll(epochToDateTimeText(steps.submatchText(i, 1), hour24), "  ", " ");
        filter.offer(time, steps.submatchText(i, 2));
    }
    return 1;
}

std::string channel3ApiUrl(const ServiceEndpoint& api, std::string_view searchPage,
                           const std::string& waybill) {
    const std::string page = convertCharset(searchPage);
    const std::string token = textBetween(page, "okenV2=", "\"");
    RegexMatcher companyParameter;
    companyParameter.execute("com:'(.*?)'", token);

    // Token and company come from the search page: escaped just enough that
    // a blank cannot break the URL and "&" or "#" cannot replace the waybill
    // or cut the parameters after it.
    return api.origin() +
           "/express/api/express?query_from_srcid=&isBaiduBoxApp=10002&isWisePc=10020&tokenV2=" +
           escapeUrlBreakingBytes(token) +
           "&cb=jQuery1102006219520766524633_1608865287656&appid=10002&com=" +
           escapeUrlBreakingBytes(companyParameter.matchText(1)) +
           "&nu=" + encodeUrlComponent(waybill) +
           "&vcode=&token=&qid=8ed20b24000179c9&_=1608865287660";
}

int queryChannel3(QueryState& state, const std::string& waybill, const ServiceHosts& hosts,
                  RequestFailure* failure) {
    const std::string number = encodeUrlComponent(waybill);
    const std::string searchUrl =
        hosts.searchSite.origin() +
        "/s?ie=utf-8&f=8&rsv_bp=1&rsv_idx=2&ch=&tn=baiduhome_pg&bar=&wd=" + number +
        "&rsv_spt=1&oq=" + std::string(kChannel3SearchOq) +
        "&rsv_pq=895a832c000005a6&rsv_t=" + std::string(kChannel3SearchRsvT) +
        "&rqlang=cn&rsv_btype=t&rsv_dl=tb";
    RequestFailure searchFailure;
    RequestFailure apiFailure;
    const std::string page = fetchWithChannel3Headers(searchUrl, hosts.searchSite, searchFailure);
    const std::string apiUrl = channel3ApiUrl(hosts.expressApi, page, waybill);
    const std::string answer = fetchWithChannel3Headers(apiUrl, hosts.expressApi, apiFailure);
    // The times show on the clock of the user's locale, as the window's own.
    const int status = readChannel3Answer(answer, state.currentResult, systemUses24HourClock());
    if (failure)
        *failure =
            status == 1 ? RequestFailure{} : channel3Failure(searchFailure, apiFailure, answer);
    return status;
}
