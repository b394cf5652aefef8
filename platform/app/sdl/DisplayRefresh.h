#pragma once

#include <array>
#include <cstddef>

namespace stepstone {

// The display's refresh rate as a browser's frame loop shows it: the loop is called at a refresh, once the
// number of refreshes it was told to let pass have gone by. The middle of the recent gaps between frames,
// per refresh, is one refresh: the odd late call or slow frame moves it no more than its own gap.
class DisplayRefresh {
  public:
    // A frame started at `seconds`, the loop having been set to `refreshes` refreshes per frame.
    void Frame(double seconds, int refreshes);
    // Refreshes a second; 60 until two frames at the same setting have been seen.
    double Rate() const;
    // The refreshes to let pass per frame for about `frameRate` frames a second (at least one).
    int RefreshesFor(int frameRate) const;

  private:
    static constexpr std::size_t kGaps = 30;  // half a second of frames at 60 a second
    std::array<double, kGaps> gaps_{};
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    double last_ = 0;
    int lastRefreshes = 0;
};

}  // namespace stepstone
