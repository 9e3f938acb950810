// The three channel queries. Each writes the state's currentResult as its
// outcome and returns the status, 1 on success and 0 on failure; on
// failure `failure`, when given, says whether the service could not be
// asked (a request failed, an error status, an answer none of the channel's
// readers knows), and is left without a fault when the service answered
// without steps; on success it is cleared. The caller
// must hold the state's lock from the call until it has copied the outcome
// out (see
// runQueryLocked and queryIntoBatchRow, which do). Each blocks the calling
// thread for its requests.
//
// Below them, what each channel makes of the bytes its requests bring back,
// apart from the requests: the URLs built from service answers and the
// answer readers, each writing `result` as its query writes currentResult.
#pragma once

#include <string>
#include <string_view>

#include "core/query_records.h"
#include "core/query_state.h"
#include "core/service_hosts.h"
#include "http/request_failure.h"

// Tracking site: company detection, then the query with that company. On
// failure the company name is already replaced by the detected company's
// and the steps are empty.
int queryChannel1(QueryState& state, const std::string& waybill, const ServiceHosts& hosts,
                  RequestFailure* failure = nullptr);

// Tracking API, one request. `message` receives the message of the answer's
// code ("查询成功" for 1000), or the whole decoded answer for a code without
// one. currentResult changes only when the answer's code is 1000.
int queryChannel2(QueryState& state, const std::string& waybill, std::string& message,
                  const ServiceHosts& hosts, RequestFailure* failure = nullptr);

// Search page for the API token, then the express API. When the answer
// names no company the steps become empty and the company name stays.
int queryChannel3(QueryState& state, const std::string& waybill, const ServiceHosts& hosts,
                  RequestFailure* failure = nullptr);

// Returns the company code a detection answer (body bytes) names; empty
// when it names none.
std::string channel1CompanyCode(std::string_view detectionAnswer);

// Returns the URL of the tracking-site query for the waybill with the
// detected `code` and the `temp` value.
std::string channel1QueryUrl(const ServiceEndpoint& site, const std::string& code,
                             const std::string& waybill, const std::string& temp);

// Returns 1 when the query answer (body bytes, UTF-8) says "ok", after
// taking its steps. The company name becomes the table's name for `code`
// first, whatever the answer holds.
int readChannel1Answer(std::string_view body, const std::string& code, TrackResult& result);

// Returns 1 when the tracking API's answer (the text the request function
// hands back) has code 1000 and its history was read. `message` receives
// what queryChannel2 gives it; `result` changes only for code 1000.
int readChannel2Answer(std::string_view text, std::string& message, TrackResult& result);

// Returns the express API URL for the waybill, with the token text and the
// company parameter taken from the search page (body bytes, UTF-8).
std::string channel3ApiUrl(const ServiceEndpoint& api, std::string_view searchPage,
                           const std::string& waybill);

// Returns 1 when the express API's answer (body bytes) names a company,
// after taking it and the steps; without one the steps become empty and the
// company name stays. Step times given in seconds are written on the 24-hour
// clock with `hour24`, else on the 12-hour one.
int readChannel3Answer(std::string_view body, TrackResult& result, bool hour24);
