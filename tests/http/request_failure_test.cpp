// Why a request brought no usable answer, as each request function hands it
// to the channels: the transport's cause, or an error status, so that a
// dead network is never read as a parcel without news.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

#include "http/request_bytes.h"
#include "http/request_status.h"
#include "http/request_text.h"
#include "request_test_support.h"

namespace {

using std::chrono::milliseconds;

using RequestFunction = std::function<std::string(HttpRequestOptions&)>;

// Checks the failure record that every request function fills in. A normal answer leaves it at its
// default, and an error status keeps its code. A body that breaks off or a missing answer counts
// as Dropped, a late answer as TimedOut, and a closed port and an untrusted TLS server are told
// apart as Refused and Tls. Every function in kFunctions runs every case, and SCOPED_TRACE labels
// each failure with the function and case names. Answers are queued on one shared server in the
// same order as the calls, one per call.
const std::pair<const char*, RequestFunction> kFunctions[] = {
    {"bytes", httpRequestBytes},
    {"status", httpRequestWithStatus},
    {"text", httpRequestText},
};

// answer builds a fresh response for each call. An expected value of {} means no fault and no
// status.
struct FailureCase {
    const char* name;
    std::function<ScriptedResponse()> answer;
    RequestFailure expected;
};

TEST(RequestFailure, EachFunctionTellsWhyNoUsableAnswerCame) {
    const FailureCase cases[] = {
        {"answered", [] { return ScriptedResponse::ok("fine"); }, {}},
        {"not found, answered",
         [] {
             // The body still arrives, yet the 404 must be reported as an HttpStatus failure that
             // carries the code.
             ScriptedResponse answer = ScriptedResponse::ok("gone");
             answer.status = 404;
             answer.reason = "Not Found";
             return answer;
         },
         {RequestFault::HttpStatus, 404}},
        {"unavailable",
         [] {
             ScriptedResponse answer = ScriptedResponse::ok("busy");
             answer.status = 503;
             answer.reason = "Service Unavailable";
             return answer;
         },
         {RequestFault::HttpStatus, 503}},
        {"dropped",
         [] {
             // The body is 22 bytes long, but the connection ends after 3 of them, so the answer
             // is incomplete.
             ScriptedResponse answer = ScriptedResponse::ok("a body that breaks off");
             answer.dropAfterBodyBytes = 3;
             return answer;
         },
         {RequestFault::Dropped, 0}},
        {"closed without an answer",
         [] {
             // A default response with closeWithoutAnswer closes before any status line, and this
             // too must count as Dropped rather than as a time-out.
             ScriptedResponse answer;
             answer.closeWithoutAnswer = true;
             return answer;
         },
         {RequestFault::Dropped, 0}},
        {"silent past the deadline",
         [] {
             ScriptedResponse answer = ScriptedResponse::ok("late");
             // A 2000 ms wait is past both the 500 ms deadline and the 1 s time-out, so the result
             // must be TimedOut.
             answer.delay = milliseconds(2000);
             return answer;
         },
         {RequestFault::TimedOut, 0}},
    };
    FakeHttpServer server;
    for (const auto& [function, request] : kFunctions) {
        for (const FailureCase& c : cases) {
            SCOPED_TRACE(std::string(function) + ": " + c.name);
            server.enqueue(c.answer());
            HttpRequestOptions options;
            options.url = server.baseUrl() + "/";
            // Each function's own time-out stands; only the deadline of a
            // request is made short.
            options.bounds.deadlineFactor = 1;
            options.bounds.deadlineWithoutTimeout = milliseconds(500);
            options.timeoutSeconds = 1;
            // The returned body is ignored; only options.failure is checked.
            request(options);
            // The whole record is compared. On a mismatch, the fault is printed as an integer
            // together with the status.
            EXPECT_EQ(options.failure, c.expected)
                << static_cast<int>(options.failure.fault) << " " << options.failure.httpStatus;
        }
    }
}

TEST(RequestFailure, NoConnectionAndNoTlsAreToldApart) {
    // A server whose certificate no trusted authority issued: the test CA
    // is not given.
    FakeHttpServer untrusted(FakeServerOptions{.tls = true});
    // The handshake fails before any request is read, so this answer is never sent.
    untrusted.setDefaultResponse(ScriptedResponse::ok("unseen"));
    const std::pair<std::string, RequestFault> cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/", RequestFault::Refused},
        {untrusted.baseUrl() + "/", RequestFault::Tls},
    };
    for (const auto& [function, request] : kFunctions) {
        for (const auto& [url, fault] : cases) {
            SCOPED_TRACE(std::string(function) + ": " + url);
            HttpRequestOptions options;
            options.url = url;
            options.timeoutSeconds = 2;
            request(options);
            // Only the fault kind is compared here, because neither case has an HTTP status.
            EXPECT_EQ(options.failure.fault, fault) << static_cast<int>(options.failure.fault);
        }
    }
}

}  // namespace
