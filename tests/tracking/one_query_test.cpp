// The one-query rule across the controllers: a single query, a batch run
// and a tracking pass started together all finish, the services never see
// two queries at once nor one query's requests split by another's, and
// each result lands in its own row.
#include <set>

#include "core/history_text.h"
#include "query_parameters.h"
#include "tracking_fixture.h"

namespace {

using namespace std::chrono_literals;

// Runs on TrackingTest's fake services, which record every request made.
class OneQueryTest : public TrackingTest {
  protected:
    // The numbers channel 1 was asked about, in the order asked.
    std::vector<std::string> channel1Numbers() const {
        // Keeps only detection and tracking-query requests, reading the number from the parameter
        // each route carries (text or postid). Requests whose route cannot be told are skipped.
        std::vector<std::string> numbers;
        for (const RecordedRequest& request : services.allRequests()) {
            FakeRoute route;
            if (!FakeTrackingServices::routeOf(request, route)) continue;
            if (route == FakeRoute::Detection)
                numbers.push_back(queryParameter(request.target, "text"));
            if (route == FakeRoute::TrackingQuery)
                numbers.push_back(queryParameter(request.target, "postid"));
        }
        return numbers;
    }
};

TEST_F(OneQueryTest, SingleQueryBatchRunAndPassTogetherNeverInterleave) {
    openStore();
    const std::vector<std::string> watched = {"P1", "P2", "P3"};
    const std::vector<std::string> listed = {"B1", "B2", "B3"};
    for (const std::string& number : watched)
        ASSERT_EQ(store.addWatch(gbk("圆通"), number, "{}").kind, WatchChange::Done);
    ASSERT_FALSE(controllers->watch.reload());
    for (const std::vector<std::string>* numbers : {&watched, &listed})
        for (const std::string& number : *numbers)
            services.setStepsForNumber(number, stepsNaming(number, "运输中"));
    services.setStepsForNumber("ONE", stepsNaming("ONE", "派件中"));
    controllers->batch.importText(QStringLiteral("B1\nB2\nB3"));
    // The batch rows must exist before the run starts, so the import is awaited first.
    ASSERT_TRUE(waitUntil([this] { return !controllers->batch.importPending(); }));
    // Each answer is held for 20ms, so the three starts below overlap in time unless queries are
    // kept to one at a time.
    services.setAnswerDelay(20ms);

    controllers->query.run(QStringLiteral("ONE"));
    controllers->batch.start();
    controllers->watch.startPass();
    ASSERT_TRUE(waitUntil([this] {
        return !controllers->query.running() && !controllers->batch.running() &&
               !controllers->watch.passRunning();
    }));

    EXPECT_EQ(services.maxConcurrentRequests(), 1);
    const std::vector<std::string> seen = channel1Numbers();
    // Seven numbers, each asked once for detection and once for the query, make 14 requests.
    ASSERT_EQ(seen.size(), 14u);
    // Each even slot and the one after it name the same number, so no other query came between one
    // number's two requests.
    for (std::size_t i = 0; i < seen.size(); i += 2) EXPECT_EQ(seen[i], seen[i + 1]) << i;
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()),
              (std::set<std::string>{"ONE", "B1", "B2", "B3", "P1", "P2", "P3"}));
    for (int r = 0; r < 3; ++r) {
        const std::string& number = listed[static_cast<std::size_t>(r)];
        // Each batch row shows its own number's step, and the record at the same index keeps that
        // number.
        EXPECT_EQ(controllers->batch.model().cellText(r, BatchColumn::LatestStep),
                  gbk("2024-03-04 18:20:00 运输中 ") + number);
        EXPECT_EQ(controllers->batch.records()[static_cast<std::size_t>(r)].waybillNumber, number);
    }
    for (const std::string& number : watched) {
        const int row = controllers->watch.model().rowOf(number);
        ASSERT_GE(row, 0);
        EXPECT_EQ(controllers->watch.model().rowAt(row).latestStep,
                  gbk("2024-03-04 18:20:00 运输中 ") + number);
        // The pass also wrote the new history to the store.
        EXPECT_EQ(latestStepText(store.readStoredHistory(number)),
                  gbk("2024-03-04 18:20:00 运输中 ") + number);
    }
    // The single query got its own 派件中 answer.
    EXPECT_EQ(controllers->query.lastOutcome().result.contexts.front(), gbk("派件中 ONE"));
}

}  // namespace
