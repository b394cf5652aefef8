// Haptics through SDL: a haptic device's rumble, else a game controller's rumble motors.

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/haptics/Haptics.h"

namespace stepstone {

namespace {

struct Pulse {
    float strength;  // 0..1
    Uint32 milliseconds;
};

// A phone's impact patterns become short pulses of rising strength; failure is a longer buzz.
Pulse PulseFor(HapticKind kind) {
    switch (kind) {
        case HapticKind::SoftImpact:
            return {0.3f, 40};
        case HapticKind::MediumImpact:
            return {0.55f, 60};
        case HapticKind::HeavyImpact:
            return {0.9f, 110};
        case HapticKind::Failure:
            return {0.75f, 320};
    }
    // Reached only if kind holds a value outside the four enumerators; zero strength for zero
    // milliseconds then asks for no rumble.
    return {0, 0};
}

// Owns the device handle and one SDL reference to the subsystems in kSystems, so these must be
// initialised before the object is built. OpenDeviceHaptics sets one of the two handles and leaves
// the other null.
class SdlHaptics final : public Haptics {
  public:
    SdlHaptics(SDL_Haptic* haptic, SDL_GameController* controller)
        : haptic_(haptic), controller_(controller) {}
    ~SdlHaptics() override {
        // The handle closes while its subsystem is still up; after the quit below it could refer
        // to a device SDL has already freed.
        if (haptic_) SDL_HapticClose(haptic_);
        if (controller_) SDL_GameControllerClose(controller_);
        SDL_QuitSubSystem(kSystems);
    }
    // A copy would close the same handle and release the subsystems a second time.
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    static constexpr Uint32 kSystems = SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER;

    void Play(HapticKind kind) override {
        const Pulse p = PulseFor(kind);
        if (haptic_) {
            SDL_HapticRumblePlay(haptic_, p.strength, p.milliseconds);
        } else if (controller_) {
            // Maps 0..1 onto the 16-bit motor range and truncates: 0.3 gives 19660.
            const auto motor = static_cast<Uint16>(p.strength * 0xFFFF);
            SDL_GameControllerRumble(controller_, motor, motor, p.milliseconds);
        }
    }

  private:
    SDL_Haptic* haptic_;
    SDL_GameController* controller_;
};

SDL_Haptic* OpenRumble() {
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        // SDL needs a successful rumble init before SDL_HapticRumblePlay. A device that opens but
        // fails either rumble check is closed on the next line, and the loop goes on.
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) return h;
        if (h) SDL_HapticClose(h);
    }
    return nullptr;
}

SDL_GameController* OpenRumblingController() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (c && SDL_GameControllerHasRumble(c) == SDL_TRUE) return c;
        if (c) SDL_GameControllerClose(c);
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Haptics> OpenDeviceHaptics(const std::function<void(std::string_view)>& log) {
    if (SDL_InitSubSystem(SdlHaptics::kSystems) != 0) return nullptr;
    SDL_Haptic* haptic = OpenRumble();
    SDL_GameController* controller = haptic ? nullptr : OpenRumblingController();
    if (!haptic && !controller) {
        // No SdlHaptics exists to undo the init above, so this path balances it itself.
        SDL_QuitSubSystem(SdlHaptics::kSystems);
        return nullptr;
    }
    const char* name = haptic ? SDL_HapticName(SDL_HapticIndex(haptic)) : SDL_GameControllerName(controller);
    if (log) log(std::string("haptics: ") + (name ? name : "a rumbling device"));
    return std::make_unique<SdlHaptics>(haptic, controller);
}

}  // namespace stepstone
