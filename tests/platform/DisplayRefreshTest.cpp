#include "platform/app/sdl/DisplayRefresh.h"

#include <gtest/gtest.h>

#include <vector>

namespace stepstone::test {
namespace {

// Frames at the given gaps (seconds), all at one setting of the loop.
DisplayRefresh Seen(const std::vector<double>& gaps, int refreshes) {
    DisplayRefresh display;
    double now = 100.0;
    display.Frame(now, refreshes);
    for (double gap : gaps) display.Frame(now += gap, refreshes);
    return display;
}

std::vector<double> Steady(double gap, int n) {
    return std::vector<double>(static_cast<std::size_t>(n), gap);
}

TEST(DisplayRefreshTest, TheRateIsTheDisplaysAndSetsTheRefreshesPerFrame) {
    struct Case {
        double hertz;
        int refreshes;  // the loop's setting while the gaps were seen
        int frameRate;
        int expected;
    };
    for (const Case& c : {Case{60, 1, 60, 1}, Case{60, 1, 30, 2}, Case{60, 1, 10, 6}, Case{120, 1, 60, 2},
                          Case{120, 1, 30, 4}, Case{144, 1, 60, 2}, Case{90, 3, 30, 3}, Case{120, 2, 120, 1},
                          Case{30, 1, 60, 1}}) {
        const DisplayRefresh display = Seen(Steady(c.refreshes / c.hertz, 40), c.refreshes);
        EXPECT_NEAR(display.Rate(), c.hertz, 0.01) << c.hertz << " Hz seen at " << c.refreshes;
        EXPECT_EQ(display.RefreshesFor(c.frameRate), c.expected) << c.hertz << " Hz for " << c.frameRate;
    }
}

TEST(DisplayRefreshTest, LateCallsAndSlowFramesDoNotMoveTheRate) {
    // A 60 Hz display whose calls come a millisecond early or late, every fifth frame a refresh too late.
    std::vector<double> gaps;
    for (int i = 0; i < 60; ++i) gaps.push_back(i % 5 == 4 ? 2 / 60.0 : 1 / 60.0 + (i % 2 ? 0.001 : -0.001));
    const DisplayRefresh display = Seen(gaps, 1);
    EXPECT_NEAR(display.Rate(), 60, 6);
    EXPECT_EQ(display.RefreshesFor(30), 2);
    EXPECT_EQ(display.RefreshesFor(10), 6);
}

TEST(DisplayRefreshTest, UnseenOrImpossibleGapsLeaveSixty) {
    EXPECT_EQ(DisplayRefresh{}.Rate(), 60);
    // A hidden tab's pause, a clock going back, a setting of no refreshes: none is a display's refresh.
    EXPECT_EQ(Seen({5.0, -0.016, 0.0}, 1).Rate(), 60);
    EXPECT_EQ(Seen(Steady(1 / 120.0, 10), 0).Rate(), 60);
    // The gap across a change of setting is neither setting's.
    DisplayRefresh display;
    display.Frame(1.0, 1);
    display.Frame(1.0 + 1 / 120.0, 4);
    EXPECT_EQ(display.Rate(), 60);
    display.Frame(1.0 + 5 / 120.0, 4);
    EXPECT_NEAR(display.Rate(), 120, 0.01);
    EXPECT_EQ(display.RefreshesFor(0), 1);
}

}  // namespace
}  // namespace stepstone::test
