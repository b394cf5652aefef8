#include "platform/audio/AudioPlayer.h"

#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace stepstone {

void AudioPlayer::Reflect(ClassBuilder<AudioPlayer>& c) {
    c.Field("clip", &AudioPlayer::clip);
    c.Field("volume", &AudioPlayer::volume);
    c.Field("pitch", &AudioPlayer::pitch);
    c.Field("panStereo", &AudioPlayer::panStereo);
    c.Field("loop", &AudioPlayer::loop);
    c.Field("spatialBlend", &AudioPlayer::spatialBlend);
    c.Field("playOnAwake", &AudioPlayer::playOnAwake);
    c.Field("mute", &AudioPlayer::mute);
    c.Field("clipLength", &AudioPlayer::clipLength);
    c.Operation("Play", &AudioPlayer::Play);
    c.Operation("Stop", &AudioPlayer::Stop);
}

void AudioPlayer::Play() {
    playing_ = true;
    paused_ = false;
    time_ = 0;
    ++playSerial;
}

void AudioPlayer::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void AudioPlayer::Pause() {
    if (playing_) paused_ = true;
}

void AudioPlayer::UnPause() {
    paused_ = false;
}

// Enabling follows right after Awake on creation, so this also covers the first play.
void AudioPlayer::OnEnable() {
    if (playOnAwake) Play();
}

void AudioPlayer::OnDisable() {
    Stop();
}

// Real time, not game time: pausing the game (time scale 0) does not freeze sounds already playing.
// The clip runs through at its pitch, as the device plays it.
void AudioPlayer::Update() {
    if (!IsPlaying()) return;
    time_ += GetWorld().time.unscaledDeltaTime * std::fabs(pitch);
    if (clipLength <= 0 || time_ < clipLength) return;
    if (loop)
        time_ = std::fmod(time_, clipLength);
    else
        Stop();
}

}  // namespace stepstone
