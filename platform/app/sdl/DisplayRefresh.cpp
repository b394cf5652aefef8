#include "platform/app/sdl/DisplayRefresh.h"

#include <algorithm>
#include <cmath>

namespace stepstone {
namespace {
constexpr double kUnknownRate = 60.0;
// Gaps outside these are not refreshes of any display: a clock step, or a tab that was hidden.
constexpr double kShortestRefresh = 1.0 / 500.0;
constexpr double kLongestRefresh = 1.0 / 20.0;
}  // namespace

void DisplayRefresh::Frame(double seconds, int refreshes) {
    // A gap across a change of setting belongs to neither setting.
    if (refreshes > 0 && refreshes == lastRefreshes) {
        const double gap = (seconds - last_) / refreshes;
        if (gap >= kShortestRefresh && gap <= kLongestRefresh) {
            gaps_[next_] = gap;
            next_ = (next_ + 1) % kGaps;
            count_ = std::min(count_ + 1, kGaps);
        }
    }
    last_ = seconds;
    lastRefreshes = refreshes;
}

double DisplayRefresh::Rate() const {
    if (count_ == 0) return kUnknownRate;
    std::array<double, kGaps> sorted = gaps_;
    const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(count_);
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(count_ / 2);
    std::nth_element(sorted.begin(), middle, end);
    return 1.0 / *middle;
}

int DisplayRefresh::RefreshesFor(int frameRate) const {
    if (frameRate <= 0) return 1;
    return std::max(1, static_cast<int>(std::lround(Rate() / frameRate)));
}

}  // namespace stepstone
