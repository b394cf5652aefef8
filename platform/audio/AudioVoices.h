#pragma once
// The bookkeeping every audio backend shares: it follows the world's audio players from frame to frame
// and tells the backend what changed (a start or restart, a stop, a pause), then lets it follow the
// player's settings. Players that are destroyed or deactivated lose their voice.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Object.h"

namespace stepstone {

class AudioVoices : public AudioOutput {
  public:
    void Update(World& world) final;
    void Suspend(bool suspended) final { suspended_ = suspended; }

  protected:
    struct Voice {
        Ref<AudioPlayer> player;
        std::string clip;     // the clip it last started, still known once the player is gone
        uint32_t serial = 0;  // the player's play serial when this voice last started
        bool playing = false;
        bool paused = false;
        uint32_t handle = 0;     // the backend's own id for the voice (an OpenAL source, ...)
        float shownVolume = -1;  // the last volume the backend applied
        uint64_t seen = 0;
    };

    virtual void BeginFrame(World& /*world*/) {}
    // From the beginning, or from the player's playback time when it was already running.
    virtual void Start(Voice& voice, AudioPlayer& player, World& world) = 0;
    virtual void Stop(Voice& voice, World& world) = 0;
    virtual void Pause(Voice& voice, bool paused, World& world) = 0;
    // Every frame while playing: volume, pitch, pan, loop and position.
    virtual void Follow(Voice& voice, const AudioPlayer& player, World& world) = 0;
    // The player is gone; the voice is about to be forgotten (already stopped).
    virtual void Release(Voice& /*voice*/) {}

    // Subclasses forget their voices in their own destructor, while they can still release them.
    void ReleaseAll();

  private:
    void Forget(Voice& voice, World& world);

    std::unordered_map<const AudioPlayer*, Voice> voices_;
    uint64_t frame_ = 0;
    bool suspended_ = false;
};

// The effective volume of a player: 0 when muted, else its volume held within 0..1.
float EffectiveVolume(const AudioPlayer& player);

}  // namespace stepstone
