#pragma once
// How long the game's own work takes per frame, summed up as the median of the mean frame time over
// spans of frames. A browser's clock ticks in tenths of a millisecond, about a whole frame's work, so
// there a single frame cannot be timed but a span can; the median leaves out the few slow spans (a
// level's first frames, code still being compiled).

#include <vector>

namespace stepstone {

class FrameTimes {
  public:
    static constexpr int SpanFrames = 60;

    void Add(double seconds);
    long Frames() const { return frames_; }
    // In seconds; 0 before the first whole span.
    double MedianSpanMean() const;

  private:
    std::vector<double> spans_;
    double spanSeconds_ = 0;
    int spanFrames_ = 0;
    long frames_ = 0;
};

}  // namespace stepstone
