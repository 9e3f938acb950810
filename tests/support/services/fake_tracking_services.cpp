/*
 * Serves scripted answers for the tracking routes from two local servers, a TLS one and a plain
 * one, that share the single handler answer(). answer() counts overlapping calls, waits while
 * answers are held, sleeps for answerDelay_, and maps the target path to a route; unknown paths
 * get a 404. Under mutex_, normalAnswer() builds the body from the settings, and then up to three
 * configured faults (per route, per number, per route and number) are applied in turn, each to the
 * previous result. The setters write the same mutex-guarded fields. The request readers merge what
 * the two servers recorded.
 */
#include "fake_tracking_services.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "query_parameters.h"

namespace {

// Subtracted from a wall time read on a UTC+8 clock to turn it into UTC epoch seconds.
constexpr long long kUtc8Seconds = 8 * 3600;

// Counts days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar, negative before it.
// Trace for 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097 + 135080
// - 719468 = 0.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as the last months of the previous year, so a leap day always
    // falls at the end of a counted year.
    y -= m <= 2;
    // Floor division for negative years: y = -1 gives era -1, not the 0 that plain truncation
    // would give.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The month is shifted so that March is 0. (153*mp + 2)/5 adds up the 31/30-day month pattern:
    // March gives 0 and April gives 155/5 = 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    // Adds a leap day every fourth year and removes one every hundredth. yoe stays within 0..399,
    // and the era takes care of the 400-year rule.
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Each era holds 146097 days. Subtracting 719468 moves day 0 to 1970-01-01, as the trace above
    // shows.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The parameter that carries the queried number on each route.
const char* numberParameter(FakeRoute route) {
    switch (route) {
        case FakeRoute::Detection:
            return "text";
        case FakeRoute::TrackingQuery:
            return "postid";
        case FakeRoute::TrackingApi:
            return "Express";
        case FakeRoute::SearchPage:
            return "wd";
        case FakeRoute::ExpressApi:
            return "nu";
        case FakeRoute::StartPage:
            break;
    }
    // Reached for StartPage, which carries no number, so the lookup uses an empty parameter name.
    return "";
}

// HttpError, Unavailable, Garbage and EmptyBody build a fresh response and drop `normal` with its
// headers. Delay and DropConnection keep `normal` and change one field. None returns `normal`
// unchanged.
ScriptedResponse faultResponse(FakeFault fault, ScriptedResponse normal,
                               std::chrono::milliseconds delay) {
    switch (fault) {
        case FakeFault::HttpError: {
            // Starts from ok() so the body is set the usual way, then overrides the status line.
            ScriptedResponse error = ScriptedResponse::ok("server error");
            error.status = 500;
            error.reason = "Internal Server Error";
            return error;
        }
        case FakeFault::Unavailable: {
            ScriptedResponse unavailable = ScriptedResponse::ok("busy, try again later");
            unavailable.status = 503;
            unavailable.reason = "Service Unavailable";
            return unavailable;
        }
        case FakeFault::Garbage:
            return ScriptedResponse::ok("\x01\xfe<not an answer\xff{[");
        case FakeFault::EmptyBody:
            return ScriptedResponse::ok("");
        case FakeFault::Delay:
            normal.delay = delay;
            return normal;
        case FakeFault::DropConnection:
            // The normal headers and body stay; only dropAfterBodyBytes becomes zero.
            normal.dropAfterBodyBytes = 0;
            return normal;
        case FakeFault::None:
            break;
    }
    return normal;
}

}  // namespace

std::string epochSecondsOfUtc8(const std::string& time) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // Text that does not hold all six fields is returned as written, so such step times reach
    // channel 3 unchanged.
    if (std::sscanf(time.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return time;
    // Example: "1970-01-01 08:00:00" gives 0*86400 + 8*3600 - 28800 = 0.
    const long long seconds =
        daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 +
        mi * 60 + s - kUtc8Seconds;
    return std::to_string(seconds);
}

// A port of 0 in the options lets the server pick a free one. The certificate names are moved into
// the TLS server only.
FakeTrackingServices::FakeTrackingServices(FakeServicesOptions options) {
    secure_ = std::make_unique<FakeHttpServer>(
        FakeServerOptions{.tls = true,
                          .port = options.securePort,
                          .certificateNames = std::move(options.certificateNames)});
    plain_ = std::make_unique<FakeHttpServer>(FakeServerOptions{.port = options.plainPort});
    // Both servers call the same handler on this object, so every route shares one set of settings
    // and counters.
    const auto handler = [this](const RecordedRequest& request) { return answer(request); };
    secure_->setHandler(handler);
    plain_->setHandler(handler);
}

// Releasing held answers first keeps any handler from staying blocked on released_ while the
// servers stop. The servers are destroyed before mutex_ and released_ because they are declared
// after them.
FakeTrackingServices::~FakeTrackingServices() {
    holdAnswers(false);
    secure_->stop();
    plain_->stop();
}

// The tracking site, search site and express API share the HTTPS endpoint with the test CA file.
// The tracking API points at the plain server with no CA.
ServiceHosts FakeTrackingServices::hosts() const {
    const ServiceEndpoint secure{"https", "127.0.0.1", secure_->port(), FakeHttpServer::caFile()};
    ServiceHosts hosts;
    hosts.trackingSite = secure;
    hosts.trackingApi = ServiceEndpoint{"http", "127.0.0.1", plain_->port(), {}};
    hosts.searchSite = secure;
    hosts.expressApi = secure;
    return hosts;
}

void FakeTrackingServices::setCsrfToken(std::string token, bool tokenLast) {
    const std::lock_guard<std::mutex> lock(mutex_);
    csrfToken_ = std::move(token);
    csrfTokenLast_ = tokenLast;
}

std::string FakeTrackingServices::csrfToken() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return csrfToken_;
}

void FakeTrackingServices::setCompanyCode(std::string code) {
    const std::lock_guard<std::mutex> lock(mutex_);
    companyCode_ = std::move(code);
}

void FakeTrackingServices::setCompanyName(std::string name) {
    const std::lock_guard<std::mutex> lock(mutex_);
    companyName_ = std::move(name);
}

void FakeTrackingServices::setSteps(std::vector<FakeStep> steps) {
    const std::lock_guard<std::mutex> lock(mutex_);
    steps_ = std::move(steps);
}

void FakeTrackingServices::setStepsForNumber(std::string number, std::vector<FakeStep> steps) {
    const std::lock_guard<std::mutex> lock(mutex_);
    stepsByNumber_[std::move(number)] = std::move(steps);
}

void FakeTrackingServices::setTrackingMessage(std::string message) {
    const std::lock_guard<std::mutex> lock(mutex_);
    trackingMessage_ = std::move(message);
}

void FakeTrackingServices::setApiCode(std::string codeToken) {
    const std::lock_guard<std::mutex> lock(mutex_);
    apiCode_ = std::move(codeToken);
}

void FakeTrackingServices::setSearchToken(std::string token) {
    const std::lock_guard<std::mutex> lock(mutex_);
    searchToken_ = std::move(token);
}

void FakeTrackingServices::setRawAnswer(FakeRoute route, std::string body) {
    const std::lock_guard<std::mutex> lock(mutex_);
    rawAnswers_[route] = std::move(body);
}

void FakeTrackingServices::setFault(FakeRoute route, FakeFault fault) {
    const std::lock_guard<std::mutex> lock(mutex_);
    faults_[route] = fault;
}

void FakeTrackingServices::setFaultForNumber(std::string number, FakeFault fault) {
    const std::lock_guard<std::mutex> lock(mutex_);
    numberFaults_[std::move(number)] = fault;
}

void FakeTrackingServices::setFaultForNumber(FakeRoute route, std::string number, FakeFault fault) {
    const std::lock_guard<std::mutex> lock(mutex_);
    routeNumberFaults_[{route, std::move(number)}] = fault;
}

void FakeTrackingServices::setFaultDelay(std::chrono::milliseconds delay) {
    const std::lock_guard<std::mutex> lock(mutex_);
    faultDelay_ = delay;
}

// holding_ changes under the lock, but the notify comes after unlocking. Every waiting answer then
// wakes and rechecks holding_.
void FakeTrackingServices::holdAnswers(bool on) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        holding_ = on;
    }
    released_.notify_all();
}

void FakeTrackingServices::setAnswerDelay(std::chrono::milliseconds delay) {
    const std::lock_guard<std::mutex> lock(mutex_);
    answerDelay_ = delay;
}

// Only the path is compared, exactly, so the query never matters. On false, `route` is left as it
// was.
bool FakeTrackingServices::routeOf(const RecordedRequest& request, FakeRoute& route) {
    const std::string path = targetPath(request.target);
    if (path == "/")
        route = FakeRoute::StartPage;
    else if (path == "/autonumber/autoComNum")
        route = FakeRoute::Detection;
    else if (path == "/query")
        route = FakeRoute::TrackingQuery;
    else if (path == "/API/kd.php")
        route = FakeRoute::TrackingApi;
    else if (path == "/s")
        route = FakeRoute::SearchPage;
    else if (path == "/express/api/express")
        route = FakeRoute::ExpressApi;
    else
        return false;
    return true;
}

// The secure server's records come first, and the plain server's are appended after them.
std::vector<RecordedRequest> FakeTrackingServices::allRequests() const {
    std::vector<RecordedRequest> all = secure_->requests();
    for (RecordedRequest& request : plain_->requests()) all.push_back(std::move(request));
    return all;
}

// Requests whose path matches no route are left out.
std::vector<RecordedRequest> FakeTrackingServices::requests(FakeRoute route) const {
    std::vector<RecordedRequest> selected;
    for (RecordedRequest& request : allRequests()) {
        FakeRoute found;
        if (routeOf(request, found) && found == route) selected.push_back(std::move(request));
    }
    return selected;
}

void FakeTrackingServices::clearRequests() {
    secure_->clearRequests();
    plain_->clearRequests();
}

// Caller holds mutex_. A number listed in stepsByNumber_ gets its own steps; every other number,
// including an empty one, gets steps_. A copy is returned.
std::vector<FakeStep> FakeTrackingServices::stepsFor(const std::string& number) const {
    const auto found = stepsByNumber_.find(number);
    return found == stepsByNumber_.end() ? steps_ : found->second;
}

ScriptedResponse FakeTrackingServices::answer(const RecordedRequest& request) {
    const auto started = std::chrono::steady_clock::now();
    // The count goes up before the wait, so answers that are held or delayed count as running at
    // the same time.
    const int now = ++concurrent_;
    // Raises the maximum only when `now` is larger. On failure, compare_exchange_weak reloads
    // `seen`, so the loop ends once another thread has stored a value of `now` or more. Example:
    // seen 2, now 3 stores 3.
    for (int seen = maxConcurrent_.load(); now > seen;) {
        if (maxConcurrent_.compare_exchange_weak(seen, now)) break;
    }
    std::chrono::milliseconds hold;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate form rechecks holding_ after every wakeup, including spurious ones.
        released_.wait(lock, [this] { return !holding_; });
        // The delay is copied so the lock can be released before sleeping; setters and other
        // answers are not blocked during the sleep.
        hold = answerDelay_;
    }
    std::this_thread::sleep_for(hold);

    ScriptedResponse response = ScriptedResponse::ok("not found");
    response.status = 404;
    response.reason = "Not Found";
    FakeRoute route;
    if (routeOf(request, route)) {
        // The whole answer is built under mutex_, so settings cannot change halfway; normalAnswer
        // and stepsFor depend on this.
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto fault = faults_.find(route);
        const auto numberFault =
            route == FakeRoute::StartPage
                ? numberFaults_.end()
                : numberFaults_.find(queryParameter(request.target, numberParameter(route)));
        // This lookup includes StartPage and uses its empty parameter name.
        const auto routeFault = routeNumberFaults_.find(
            {route, queryParameter(request.target, numberParameter(route))});
        // The order sets which fault wins. For example, a route Delay followed by a number
        // HttpError gives a plain 500 with no delay, because HttpError discards the delayed
        // response.
        response = normalAnswer(route, request);
        if (fault != faults_.end()) response = faultResponse(fault->second, response, faultDelay_);
        if (numberFault != numberFaults_.end())
            response = faultResponse(numberFault->second, response, faultDelay_);
        if (routeFault != routeNumberFaults_.end())
            response = faultResponse(routeFault->second, response, faultDelay_);
    }
    // serverMicros_ is measured from entry, so it includes time spent held and the answerDelay_
    // sleep.
    --concurrent_;
    serverMicros_ += std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - started)
                         .count();
    return response;
}

// Caller holds mutex_.
ScriptedResponse FakeTrackingServices::normalAnswer(FakeRoute route,
                                                    const RecordedRequest& request) {
    // The number is decoded from the route's own parameter and picks the steps; for StartPage the
    // name is empty.
    const std::string number = queryParameter(request.target, numberParameter(route));
    const std::vector<FakeStep> steps = stepsFor(number);
    const auto raw = rawAnswers_.find(route);
    const bool hasRaw = raw != rawAnswers_.end();
    switch (route) {
        case FakeRoute::StartPage: {
            // Cookies are sent in order: WWWID, then csrftoken unless tokenLast, then sortStatus,
            // then csrftoken without a path when tokenLast. An empty token sends no csrftoken at
            // all.
            ScriptedResponse page = ScriptedResponse::ok("<html><body>tracking</body></html>");
            page.withHeader("Content-Type", "text/html; charset=utf-8");
            page.withHeader("Set-Cookie", "WWWID=WWW5E2C1B7A; path=/");
            const bool sendToken = !csrfToken_.empty();
            if (sendToken && !csrfTokenLast_) {
                page.withHeader("Set-Cookie", "csrftoken=" + csrfToken_ + "; path=/");
            }
            page.withHeader("Set-Cookie", "sortStatus=0; path=/");
            if (sendToken && csrfTokenLast_)
                page.withHeader("Set-Cookie", "csrftoken=" + csrfToken_);
            return page;
        }
        case FakeRoute::Detection:
            // A raw answer replaces only the body; the Content-Type header is still added.
            return ScriptedResponse::ok(hasRaw ? raw->second
                                               : detectionAnswer(number, companyCode_))
                .withHeader("Content-Type", "application/json;charset=UTF-8");
        case FakeRoute::TrackingQuery:
            return ScriptedResponse::ok(
                       hasRaw ? raw->second : trackingQueryAnswer(trackingMessage_, number, steps))
                .withHeader("Content-Type", "application/json;charset=UTF-8");
        case FakeRoute::TrackingApi:
            // Only the generated answer is percent-escaped; a raw answer is sent byte for byte.
            return ScriptedResponse::ok(
                       hasRaw ? raw->second
                              : percentEscape(trackingApiAnswer(apiCode_, companyName_, steps)))
                .withHeader("Content-Type", "text/html; charset=utf-8");
        case FakeRoute::SearchPage:
            return ScriptedResponse::ok(hasRaw ? raw->second : searchPage(searchToken_))
                .withHeader("Content-Type", "text/html; charset=utf-8");
        case FakeRoute::ExpressApi: {
            // Unlike the other routes, a raw express answer gets no Content-Type header.
            if (hasRaw) return ScriptedResponse::ok(raw->second);
            std::vector<FakeStep> epochSteps = steps;
            // The copy keeps the stored steps in wall-clock form, and only this route sees epoch
            // seconds. Example: "1970-01-01 08:00:00" becomes "0".
            for (FakeStep& step : epochSteps) step.time = epochSecondsOfUtc8(step.time);
            return ScriptedResponse::ok(expressApiAnswer(queryParameter(request.target, "cb"),
                                                         companyName_, epochSteps))
                .withHeader("Content-Type", "application/javascript; charset=utf-8");
        }
    }
    // Reached only for a route value outside the enum.
    return ScriptedResponse::ok("");
}
