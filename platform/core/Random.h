#pragma once
// The world's random source. It is seeded, so the same seed and the same calls give the same numbers on
// every machine: headless runs and replays stay repeatable.

#include <cstdint>

namespace stepstone {

class Random {
  public:
    static constexpr uint64_t kDefaultSeed = 0x5EED5EED5EEDull;

    explicit Random(uint64_t seed = kDefaultSeed) { Seed(seed); }
    void Seed(uint64_t seed) { state_ = seed; }

    // Uniform in [0, 1).
    float Value();
    // Uniform between the two ends; the ends may come in either order.
    float Range(float min, float max);
    // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);

  private:
    uint64_t Next();
    uint64_t state_ = kDefaultSeed;
};

}  // namespace stepstone
