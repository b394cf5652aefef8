/*
 * Averages frame times over runs of 60 and answers with the median of those averages; an
 * unfinished run is left out.
 */
#include "platform/app/headless/FrameTimes.h"

#include <algorithm>

namespace stepstone {

void FrameTimes::Add(double seconds) {
    ++frames_;
    spanSeconds_ += seconds;
    if (++spanFrames_ < SpanFrames) return;
    spans_.push_back(spanSeconds_ / SpanFrames);
    spanSeconds_ = 0;
    spanFrames_ = 0;
}

double FrameTimes::MedianSpanMean() const {
    if (spans_.empty()) return 0;
    std::vector<double> sorted = spans_;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t half = sorted.size() / 2;
    // Means of 1, 2, 4 and 9 ms give (2 + 4) / 2 = 3 ms.
    return sorted.size() % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
}

}  // namespace stepstone
