#pragma once
// An audio backend that makes no noise and writes down what it would have done: every start, stop,
// pause and resume, and every volume change while a clip plays (so a fade shows as volumes over time).
// Times are the game clock.

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioVoices.h"

namespace stepstone {

class RecordingAudio final : public AudioVoices {
  public:
    enum class What { Played, Stopped, Paused, Resumed, Volume };
    struct Event {
        double time = 0;
        std::string clip;
        What what = What::Played;
        float volume = 0;
    };

    std::vector<Event> events;

    // The events of one clip, or of one kind for one clip.
    std::vector<Event> Of(std::string_view clip) const;
    int Count(std::string_view clip, What what) const;
    // Whether the clip was last started rather than stopped.
    bool IsPlaying(std::string_view clip) const;
    // The volume last applied to the clip; -1 when it never played.
    float LastVolume(std::string_view clip) const;

  private:
    void Start(Voice& voice, AudioPlayer& player, World& world) override;
    void Stop(Voice& voice, World& world) override;
    void Pause(Voice& voice, bool paused, World& world) override;
    void Follow(Voice& voice, const AudioPlayer& player, World& world) override;
    void Record(World& world, const Voice& voice, What what, float volume);
};

}  // namespace stepstone
