#pragma once
// Device haptics. Game code asks for one of four kinds; the backend maps them to whatever the device
// offers (a phone's impact patterns, a game controller's rumble). With no backend nothing happens.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace stepstone {

enum class HapticKind { SoftImpact, MediumImpact, HeavyImpact, Failure };

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Play(HapticKind kind) = 0;
};

// Keeps every request in order, for tests and headless runs.
class RecordingHaptics final : public Haptics {
public:
    void Play(HapticKind kind) override { played.push_back(kind); }
    std::vector<HapticKind> played;
};

// The first haptic device or rumbling game controller; nullptr when there is none.
std::unique_ptr<Haptics> OpenDeviceHaptics(const std::function<void(std::string_view)>& log);

}  // namespace stepstone
