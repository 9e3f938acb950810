// The three channel queries. Each writes currentResult as its outcome and
// returns the status, 1 on success and 0 on failure; the caller must hold
// queryLock from the call until it has copied the outcome out (see
// runQueryLocked and queryIntoBatchRow, which do). Each blocks the calling
// thread for its requests.
#pragma once

#include <string>

#include "core/service_hosts.h"

// Tracking site: company detection, then the query with that company. On
// failure the company name is already replaced by the detected company's
// and the steps are empty.
int queryChannel1(const std::string& waybill, const ServiceHosts& hosts);

// Tracking API, one request. `message` receives the message of the answer's
// code ("查询成功" for 1000), or the whole decoded answer for a code without
// one. currentResult changes only when the answer's code is 1000.
int queryChannel2(const std::string& waybill, std::string& message, const ServiceHosts& hosts);

// Search page for the API token, then the express API. When the answer
// names no company the steps become empty and the company name stays.
int queryChannel3(const std::string& waybill, const ServiceHosts& hosts);
