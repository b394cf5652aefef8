#pragma once
// A sound source. Game code plays, stops and pauses it; an audio backend watches the players and makes
// the noise. Without one the player still keeps its playback clock, so game logic that waits for a
// sound to end behaves the same headless.

#include <cstdint>
#include <string>

#include "platform/core/Component.h"

namespace stepstone {

template <class T>
class ClassBuilder;

class AudioPlayer : public Component {
    STEPSTONE_COMPONENT(AudioPlayer)

  public:
    static void Reflect(ClassBuilder<AudioPlayer>& c);

    std::string clip;
    float volume = 1;
    float pitch = 1;
    float panStereo = 0;  // -1 left .. 1 right
    bool loop = false;
    float spatialBlend = 0;  // 0: plain stereo, 1: fully positioned in the world
    // Plays whenever the player becomes enabled: on creation, and again after being disabled.
    bool playOnAwake = false;
    bool mute = false;
    // Seconds; set by the audio backend or the data. 0 means unknown, and the clip then plays until stopped.
    float clipLength = 0;

    // Bumped by every Play(), so a backend notices a restart between two of its polls.
    uint32_t playSerial = 0;

    // Starts from the beginning, also when already playing or paused.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return playing_ && paused_; }
    float PlaybackTime() const { return time_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
};

}  // namespace stepstone
