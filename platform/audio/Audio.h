#pragma once
// Sound output: a backend that watches the world's audio players and makes the noise. The world calls
// it once at the end of every frame; with none installed the game runs silently (the players still keep
// their playback clocks).

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace stepstone {

class World;

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Brings the output in line with every audio player of the world: starts, stops, pauses and
    // restarts voices and follows volume, pitch, pan, loop and position.
    virtual void Update(World& world) = 0;
    // Silences every voice without losing its place, while the game is in the background.
    virtual void Suspend(bool suspended) = 0;
};

// The sound card through OpenAL, reading clips from `soundsFolder`; nullptr when no device can be
// opened (servers, CI), in which case the caller plays silently. `log` receives the one-line reasons.
std::unique_ptr<AudioOutput> OpenAudioOutput(const std::filesystem::path& soundsFolder,
                                             const std::function<void(std::string_view)>& log);

}  // namespace stepstone
