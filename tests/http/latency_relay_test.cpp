// The latency relay of the test support passes every byte both ways, plain
// and over TLS, for one request per connection and for several on one kept
// connection. How long it delays is the benchmarks' business.
#include <gtest/gtest.h>

#include <chrono>

#include "http/transport.h"
#include "latency_relay.h"
#include "request_test_support.h"

namespace {

using namespace std::chrono_literals;

TEST(LatencyRelay, PassesRequestsAndAnswersBothWays) {
    for (bool tls : {false, true}) {
        FakeHttpServer server(FakeServerOptions{.tls = tls});
        server.setHandler([](const RecordedRequest& request) {
            return ScriptedResponse::ok(std::string(100000, 'a') + request.body);
        });
        LatencyRelay relay(server.port(), 1ms);
        TransportRequest request;
        request.url = std::string(tls ? "https" : "http") +
                      "://127.0.0.1:" + std::to_string(relay.port()) + "/r";
        request.verb = "POST";
        request.body = std::string(70000, 'b');
        request.extraCaFile = FakeHttpServer::caFile();
        for (int round = 0; round < 2; ++round) {
            const TransportResponse response = performTransfer(request);
            EXPECT_EQ(response.statusCode, 200) << tls;
            EXPECT_EQ(response.body, std::string(100000, 'a') + *request.body) << tls;
        }
        ASSERT_EQ(server.requestCount(), 2u);
        EXPECT_EQ(server.requests()[1].body, *request.body);
        EXPECT_GE(relay.connectionCount(), 1);
    }
}

}  // namespace
