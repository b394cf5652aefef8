#pragma once
// Audio players on OpenAL Soft: one source per player, one buffer per clip file (decoded once, on the
// first frame a player names it). Mono clips are panned and placed; the listener is the main camera.

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "platform/audio/AudioVoices.h"

namespace stepstone {

class OpenAlAudio final : public AudioVoices {
  public:
    using LogFn = std::function<void(std::string_view)>;

    // The default output device; nullptr (with the reason logged) when none can be opened.
    static std::unique_ptr<OpenAlAudio> OpenDevice(std::filesystem::path soundsFolder, LogFn log);
    // A device that mixes into memory instead of a sound card (ALC_SOFT_loopback), stereo floats.
    static std::unique_ptr<OpenAlAudio> OpenLoopback(std::filesystem::path soundsFolder, int sampleRate,
                                                     LogFn log);

    ~OpenAlAudio() override;

    // Loopback devices only: mixes the next frames into `stereo` (left, right, left, right, ...).
    void Render(std::span<float> stereo);

    struct Device;

  private:
    OpenAlAudio(std::unique_ptr<Device> device, std::filesystem::path soundsFolder, LogFn log);

    void BeginFrame(World& world) override;
    void Start(Voice& voice, AudioPlayer& player, World& world) override;
    void Stop(Voice& voice, World& world) override;
    void Pause(Voice& voice, bool paused, World& world) override;
    void Follow(Voice& voice, const AudioPlayer& player, World& world) override;
    void Release(Voice& voice) override;

    std::unique_ptr<Device> device_;
};

}  // namespace stepstone
