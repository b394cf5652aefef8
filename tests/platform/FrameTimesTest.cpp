// The frame-time summary: the median over whole spans of their mean frame time.

#include <gtest/gtest.h>

#include <vector>

#include "platform/app/headless/FrameTimes.h"

namespace stepstone {
namespace {

TEST(FrameTimesTest, MedianOfWholeSpansMeans) {
    constexpr int span = FrameTimes::SpanFrames;
    struct Case {
        const char* what;
        std::vector<double> spanSeconds;  // every frame of a span takes its entry
        int extraFrames;                  // frames after the last whole span, each of 1 s
        double median;
    };
    const Case cases[] = {
        {"no whole span", {}, span - 1, 0},
        {"one span", {0.002}, 0, 0.002},
        {"a slow span left out", {0.001, 0.05, 0.001}, 0, 0.001},
        {"even count: the middle two", {0.001, 0.003, 0.002, 0.004}, 0, 0.0025},
        {"the unfinished span left out", {0.001}, span - 1, 0.001},
    };
    for (const Case& c : cases) {
        FrameTimes times;
        for (double seconds : c.spanSeconds)
            for (int i = 0; i < span; ++i) times.Add(seconds);
        for (int i = 0; i < c.extraFrames; ++i) times.Add(1);
        EXPECT_NEAR(times.MedianSpanMean(), c.median, 1e-12) << c.what;
        EXPECT_EQ(times.Frames(), static_cast<long>(c.spanSeconds.size()) * span + c.extraFrames) << c.what;
    }
}

TEST(FrameTimesTest, FramesWithinASpanAreAveraged) {
    FrameTimes times;
    for (int i = 0; i < FrameTimes::SpanFrames; ++i) times.Add(i % 2 ? 0.003 : 0.001);
    EXPECT_NEAR(times.MedianSpanMean(), 0.002, 1e-12);
}

}  // namespace
}  // namespace stepstone
