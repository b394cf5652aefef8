#pragma once
// Device haptics. Game code asks for one of four kinds; the backend maps them to whatever the device
// offers (a phone's impact patterns, a game controller's rumble). With no backend nothing happens.

#include <functional>
#include <memory>
#include <string_view>

namespace stepstone {

enum class HapticKind { SoftImpact, MediumImpact, HeavyImpact, Failure };

class Haptics {
  public:
    virtual ~Haptics() = default;
    virtual void Play(HapticKind kind) = 0;
};

// The first haptic device or rumbling game controller; nullptr when there is none.
std::unique_ptr<Haptics> OpenDeviceHaptics(const std::function<void(std::string_view)>& log);

}  // namespace stepstone
