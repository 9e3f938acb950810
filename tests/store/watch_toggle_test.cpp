/*
 * Tests toggleWatch, watchIndicatorFor and unwatchSelected against the store opened by the
 * WatchStoreTest fixture, checking three results each time: the indicator passed to the callback,
 * the boxes the recording presenter was asked to show, and the table rows left in the database.
 * The fixture's toggle helper records every indicator and checks, at the moment the callback runs,
 * that no box has been added yet, so every toggle test also proves the indicator switches before
 * the store is touched. The last test repeats the calls after opening a store on an empty
 * temporary run directory.
 */
#include <gtest/gtest.h>

#include "store/watch_store.h"
#include "store/watch_toggle.h"
#include "store_test_support.h"
#include "text/charset.h"

namespace {

// Records the indicator changes and the boxes in one sequence, so a test sees
// which came first.
class WatchToggleTest : public WatchStoreTest {
  protected:
    // Company defaults to empty and history to "{}", so most tests pass only the typed number and
    // the indicator colour the click started from.
    void toggle(const std::string& typed, std::uint32_t colour, const std::string& company = "",
                const std::string& history = "{}") {
        // Counted before the call, so the callback can tell whether a box was shown before the
        // indicator changed.
        std::size_t boxesBefore = presenter.shown.size();
        toggleWatch(
            typed, colour, company, history,
            [&](const WatchIndicator& indicator) {
                indicators.push_back(indicator);
                EXPECT_EQ(presenter.shown.size(), boxesBefore)
                    << "the indicator switches before the statement runs";
            },
            presenter);
    }

    std::vector<WatchIndicator> indicators;
};

// The expected caption goes through gbk, because the indicator's caption is compared in that
// converted form.
void expectIndicator(const WatchIndicator& indicator, std::uint32_t colour,
                     std::string_view caption) {
    EXPECT_EQ(indicator.colour, colour);
    EXPECT_EQ(indicator.caption, gbk(caption));
}

}  // namespace

TEST(WatchIndicatorFor, FollowedOnlyForOne) {
    expectIndicator(watchIndicatorFor(true), 8409343, "已关注");
    expectIndicator(watchIndicatorFor(false), 12632256, "特别关注");
}

// The grey colour means not followed, so the click adds and the indicator turns to the followed
// colour.
TEST_F(WatchToggleTest, GreyIndicatorAddsTheTypedNumberWithTheLastQueryOutcome) {
    toggle("YT1001", kNotWatchedColour, gbk("圆通"), gbk(R"({"r":[{"time":"t","context":"c"}]})"));

    ASSERT_EQ(indicators.size(), 1u);
    expectIndicator(indicators[0], kWatchedColour, "已关注");
    EXPECT_EQ(presenter.shown, std::vector{kSaved});
    std::vector<TableRow> rows = tableRows();
    ASSERT_EQ(rows.size(), 1u);
    // Column 1 holds the company, 2 the number and 3 the history exactly as given; column 0 is not
    // checked here.
    EXPECT_EQ(rows[0][1], gbk("圆通"));
    EXPECT_EQ(rows[0][2], "YT1001");
    EXPECT_EQ(rows[0][3], gbk(R"({"r":[{"time":"t","context":"c"}]})"));
}

TEST_F(WatchToggleTest, AddingTwiceShowsTheDuplicateBoxAndStillShowsFollowed) {
    toggle("YT1001", kNotWatchedColour);
    toggle("YT1001", kNotWatchedColour);

    // The second click still switches the indicator to followed even though the store only reports
    // a duplicate, and no second row is written.
    ASSERT_EQ(indicators.size(), 2u);
    expectIndicator(indicators[1], kWatchedColour, "已关注");
    EXPECT_EQ(presenter.shown, (std::vector{kSaved, kDuplicate}));
    EXPECT_EQ(tableRows().size(), 1u);
}

// Any colour but the grey means followed, so the click removes.
TEST_F(WatchToggleTest, AnyOtherColourRemovesTheTypedNumber) {
    // Zero, white and the grey plus one all count as followed; only the exact grey value leads to
    // an add.
    for (std::uint32_t colour : {kWatchedColour, 0u, 0xFFFFFFu, kNotWatchedColour + 1}) {
        SCOPED_TRACE(colour);
        // The number is added again on each pass because the previous pass removed it; boxes and
        // indicators are cleared so only this toggle's output is checked.
        addWatch("", "YT1001", "{}", presenter);
        presenter.shown.clear();
        indicators.clear();

        toggle("YT1001", colour);

        ASSERT_EQ(indicators.size(), 1u);
        expectIndicator(indicators[0], kNotWatchedColour, "特别关注");
        EXPECT_EQ(presenter.shown, std::vector{kDeleted});
        EXPECT_EQ(isWatched("YT1001"), 0);
    }
}

// With nothing typed, neither colour produces an indicator change; each click only shows the
// nothing-queried box.
TEST_F(WatchToggleTest, EmptyEditBoxOnlyAsksAndChangesNothing) {
    toggle("", kNotWatchedColour);
    toggle("", kWatchedColour);

    EXPECT_TRUE(indicators.empty());
    EXPECT_EQ(presenter.shown, (std::vector{kNothingQueried, kNothingQueried}));
    EXPECT_TRUE(tableRows().empty());
}

// A single space is not trimmed away; it is stored and looked up as typed.
TEST_F(WatchToggleTest, BlankNumberIsStoredAsTyped) {
    toggle(" ", kNotWatchedColour);
    EXPECT_EQ(presenter.shown, std::vector{kSaved});
    EXPECT_EQ(isWatched(" "), 1);
}

TEST_F(WatchToggleTest, UnwatchWithoutSelectionWarnsAndAsksForNoReload) {
    addWatch("", "A", "{}", presenter);
    presenter.shown.clear();

    // No selection: false tells the caller not to reload the list, and the only box is the
    // no-selection warning.
    EXPECT_FALSE(unwatchSelected(std::nullopt, presenter));

    EXPECT_EQ(presenter.shown, std::vector{kNoSelection});
    EXPECT_EQ(isWatched("A"), 1);
}

TEST_F(WatchToggleTest, UnwatchRemovesTheSelectedNumberAndAsksForAReload) {
    addWatch("", "A", "{}", presenter);
    addWatch("", "B", "{}", presenter);
    presenter.shown.clear();

    // True asks the caller to reload the list; only the selected number is removed.
    EXPECT_TRUE(unwatchSelected(std::string("A"), presenter));

    EXPECT_EQ(presenter.shown, std::vector{kDeleted});
    EXPECT_EQ(isWatched("A"), 0);
    EXPECT_EQ(isWatched("B"), 1);
}

TEST(WatchToggleWithoutDatabase, IndicatorStillSwitchesAndNothingIsShown) {
    TemporaryDirectory emptyRunDirectory;
    RecordingPresenter presenter;
    // Any box shown while opening is cleared, so the checks below see only what the toggles and
    // the removal show.
    openWatchStore(emptyRunDirectory.path(), presenter);
    presenter.shown.clear();
    std::vector<WatchIndicator> indicators;
    auto record = [&](const WatchIndicator& indicator) { indicators.push_back(indicator); };

    toggleWatch("A", kNotWatchedColour, "", "{}", record, presenter);
    toggleWatch("A", kWatchedColour, "", "{}", record, presenter);

    ASSERT_EQ(indicators.size(), 2u);
    expectIndicator(indicators[0], kWatchedColour, "已关注");
    expectIndicator(indicators[1], kNotWatchedColour, "特别关注");
    EXPECT_TRUE(presenter.shown.empty());
    // The removal still returns true and shows nothing.
    EXPECT_TRUE(unwatchSelected(std::string("A"), presenter));
    EXPECT_TRUE(presenter.shown.empty());
}
