// Fake tracking services for tests: the tracking site (channel 1), the
// tracking API (channel 2) and the search engine's page and express API
// (channel 3), on local servers that record every request.
//
// The site, search page and express API share one HTTPS server (test CA);
// the tracking API is plain HTTP. By default both listen on free ports with
// a certificate for 127.0.0.1; FakeServicesOptions fixes the ports and the
// names, so that the services can stand in for the real hosts. hosts()
// points the channels at them. Each route answers from its settings (texts
// in UTF-8) and can be told to fail. Answers may depend on the queried
// number (setStepsForNumber). All setters and readers are thread-safe.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/service_hosts.h"
#include "fake_answers.h"
#include "fake_http_server.h"

struct FakeServicesOptions {
    std::uint16_t securePort = 0;  // 0: a free port
    std::uint16_t plainPort = 0;   // 0: a free port
    // Names the HTTPS server's certificate is issued for.
    std::vector<std::string> certificateNames{"127.0.0.1", "localhost"};
};

enum class FakeRoute { StartPage, Detection, TrackingQuery, TrackingApi, SearchPage, ExpressApi };

enum class FakeFault {
    None,
    HttpError,       // 500 with a short text body
    Unavailable,     // 503 with a short text body, as a service under load gives it
    Garbage,         // 200 with bytes that are no answer at all
    EmptyBody,       // 200 with an empty body
    Delay,           // the normal answer after faultDelay
    DropConnection,  // headers, then the connection is dropped
};

class FakeTrackingServices {
  public:
    explicit FakeTrackingServices(FakeServicesOptions options = {});
    ~FakeTrackingServices();
    FakeTrackingServices(const FakeTrackingServices&) = delete;
    FakeTrackingServices& operator=(const FakeTrackingServices&) = delete;

    // The endpoints of these services, with the test CA for HTTPS.
    ServiceHosts hosts() const;

    // Start page: cookies set, in this order; csrftoken among them unless
    // the token is empty, last when `tokenLast`.
    void setCsrfToken(std::string token, bool tokenLast = false);
    std::string csrfToken() const;

    // Company: channel-1 code, channel-2 name and channel-3 full name.
    void setCompanyCode(std::string code);
    void setCompanyName(std::string name);
    // Steps every channel answers, newest first; times as "yyyy-MM-dd
    // HH:mm:ss" (channel 3 answers them as epoch seconds of UTC+8).
    void setSteps(std::vector<FakeStep> steps);
    // Steps for one number only (the number as decoded from the request).
    void setStepsForNumber(std::string number, std::vector<FakeStep> steps);

    // Channel 1: the "message" member (default "ok").
    void setTrackingMessage(std::string message);
    // Channel 2: the code exactly as written in the answer (default "1000").
    void setApiCode(std::string codeToken);
    // Channel 3: the text after "tokenV2=" up to the quotation mark.
    void setSearchToken(std::string token);

    // Replaces the body of a route's answer; sent exactly as given.
    void setRawAnswer(FakeRoute route, std::string body);
    void setFault(FakeRoute route, FakeFault fault);
    // A fault for every request that carries `number`, on any route.
    void setFaultForNumber(std::string number, FakeFault fault);
    // A fault for the requests of one route that carry `number`.
    void setFaultForNumber(FakeRoute route, std::string number, FakeFault fault);
    void setFaultDelay(std::chrono::milliseconds delay);
    // Time each answer is held back, to widen any overlap of two queries.
    void setAnswerDelay(std::chrono::milliseconds delay);
    // While on, every answer waits until it is turned off (or the services
    // end), however long that takes: a request that is surely still going.
    void holdAnswers(bool on);

    // Requests of one route, in arrival order.
    std::vector<RecordedRequest> requests(FakeRoute route) const;
    // Every request in arrival order.
    std::vector<RecordedRequest> allRequests() const;
    void clearRequests();
    // Highest number of requests being answered at one time, over all routes.
    int maxConcurrentRequests() const { return maxConcurrent_.load(); }
    // Total time spent inside the answer handlers, in microseconds.
    long long serverMicroseconds() const { return serverMicros_.load(); }

    FakeHttpServer& secureServer() { return *secure_; }
    FakeHttpServer& plainServer() { return *plain_; }

    // Returns the route a request target belongs to; false when none.
    static bool routeOf(const RecordedRequest& request, FakeRoute& route);

  private:
    ScriptedResponse answer(const RecordedRequest& request);
    ScriptedResponse normalAnswer(FakeRoute route, const RecordedRequest& request);
    std::vector<FakeStep> stepsFor(const std::string& number) const;

    mutable std::mutex mutex_;
    std::string csrfToken_ = "fake-csrf-0123456789abcdef";
    bool csrfTokenLast_ = false;
    std::string companyCode_ = "zhongtong";
    std::string companyName_ = "中通快递";
    std::vector<FakeStep> steps_;
    std::map<std::string, std::vector<FakeStep>> stepsByNumber_;
    std::string trackingMessage_ = "ok";
    std::string apiCode_ = "1000";
    std::string searchToken_ = "3f9a1c7e5b2d";
    std::map<FakeRoute, std::string> rawAnswers_;
    std::map<FakeRoute, FakeFault> faults_;
    std::map<std::string, FakeFault> numberFaults_;
    std::map<std::pair<FakeRoute, std::string>, FakeFault> routeNumberFaults_;
    std::chrono::milliseconds faultDelay_{200};
    std::chrono::milliseconds answerDelay_{0};
    bool holding_ = false;
    std::condition_variable released_;

    std::atomic<int> concurrent_{0};
    std::atomic<int> maxConcurrent_{0};
    std::atomic<long long> serverMicros_{0};

    std::unique_ptr<FakeHttpServer> secure_;
    std::unique_ptr<FakeHttpServer> plain_;
};

// Returns the epoch seconds (as text) of a "yyyy-MM-dd HH:mm:ss" time read
// on a UTC+8 clock.
std::string epochSecondsOfUtc8(const std::string& time);
