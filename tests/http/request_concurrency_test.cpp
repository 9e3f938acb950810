// The request functions run on several threads at once (user-interface
// thread and workers); they share only the process cookie store. Built once
// more with the thread sanitizer to check that sharing. They never print.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "http/request_bytes.h"
#include "http/request_status.h"
#include "http/request_text.h"
#include "request_test_support.h"

namespace {

// Checks that the three request functions, called from two threads at once against one fake
// server, each get back the body and cookie of their own request, and that failing calls write
// nothing to standard output or standard error. Each call uses a unique target, which the server
// echoes in the body and in a Set-Cookie, so a crossed answer or cookie shows up as a mismatch.
// Mismatches are collected per thread and checked only after every thread has joined.
constexpr int kThreads = 2;
// With i % 3 choosing the function, indices 0 to 19 give 7 calls to each of the first two
// functions and 6 to the text one, per thread.
constexpr int kCallsPerThread = 20;

TEST(RequestConcurrency, ParallelCallsEachGetTheirOwnAnswer) {
    FakeHttpServer server;
    server.setHandler([](const RecordedRequest& request) {
        // The target starts with "/", which substr(1) drops, so "/t0-5" is answered with the body
        // "echo /t0-5" and the cookie "last=t0-5".
        return ScriptedResponse::ok("echo " + request.target)
            .withHeader("Set-Cookie", "last=" + request.target.substr(1) + "; path=/");
    });
    // A short wait per answer makes the two threads' calls overlap.
    server.setRequestDelay(std::chrono::milliseconds(10));
    // Each thread writes only to its own list, indexed by t, so the lists need no lock.
    std::vector<std::vector<std::string>> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop variable changes. The server and failures are captured by
        // reference, which is sound because every thread is joined before they go out of scope.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCallsPerThread; ++i) {
                std::string target = "/t" + std::to_string(t) + "-" + std::to_string(i);
                HttpRequestOptions options;
                options.url = server.baseUrl() + target;
                std::string body;
                switch (i % 3) {
                    case 0:
                        body = httpRequestBytes(options);
                        break;
                    case 1:
                        body = httpRequestWithStatus(options);
                        break;
                    default:
                        body = httpRequestText(options);
                        break;
                }
                if (body != "echo " + target)
                    failures[static_cast<std::size_t>(t)].push_back(target + " got " + body);
                // The returned cookies must be exactly this call's cookie; one left over from
                // another call, on either thread, would make the string differ.
                if (options.returnedCookies != "last=" + target.substr(1)) {
                    failures[static_cast<std::size_t>(t)].push_back(target + " cookies " +
                                                                    options.returnedCookies);
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // gtest evaluates the streamed message only when the check fails, so front() is never called
    // on an empty list.
    for (const auto& list : failures) EXPECT_TRUE(list.empty()) << list.front();
    // Two threads of 20 calls each must reach the server exactly 40 times.
    EXPECT_EQ(server.requestCount(), static_cast<std::size_t>(kThreads * kCallsPerThread));
}

TEST(RequestSilence, FailingCallsPrintNothing) {
    FakeHttpServer tls(FakeServerOptions{.tls = true});
    const std::string closed = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    // Both streams are captured before any call, so anything a failing call prints ends up in the
    // captured text.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The closed port refuses the connection, and the TLS server's certificate is not trusted
    // because no CA file is given, so every call must return an empty string.
    for (const std::string& url : {closed, tls.baseUrl()}) {
        HttpRequestOptions bytes, status, text;
        bytes.url = status.url = text.url = url;
        EXPECT_EQ(httpRequestBytes(bytes), "");
        EXPECT_EQ(httpRequestWithStatus(status), "");
        EXPECT_EQ(httpRequestText(text), "");
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
