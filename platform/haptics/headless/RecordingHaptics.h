#pragma once
// A haptics backend that keeps every request in order, for tests and headless runs.

#include <vector>

#include "platform/haptics/Haptics.h"

namespace stepstone {

class RecordingHaptics final : public Haptics {
  public:
    void Play(HapticKind kind) override { played.push_back(kind); }
    std::vector<HapticKind> played;
};

}  // namespace stepstone
