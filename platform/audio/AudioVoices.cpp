/*
 * Keeps one voice per audio player and turns the differences between the two into calls on the
 * backend's hooks. An Update runs BeginFrame, then compares player by player, then sweeps out the
 * voices whose player did not turn up in this frame's list.
 */
#include "platform/audio/AudioVoices.h"

#include <algorithm>

#include "platform/core/World.h"

namespace stepstone {

float EffectiveVolume(const AudioPlayer& player) {
    return player.mute ? 0.0f : std::clamp(player.volume, 0.0f, 1.0f);
}

void AudioVoices::Update(World& world) {
    ++frame_;
    BeginFrame(world);
    for (AudioPlayer* p : world.AudioPlayers()) {
        Voice& v = voices_[p];
        if (v.player != p) {
            Forget(v, world);  // the address belonged to a player destroyed earlier
            v = Voice{};
            v.player = p;
        }
        v.seen = frame_;
        const bool active = p->IsPlaying() || p->IsPaused();
        // After a Stop and Play between two updates the player is playing as before, and only the
        // serial shows the restart. A paused player counts as active: its voice is started here
        // and paused just below.
        if (active && (!v.playing || p->playSerial != v.serial)) {
            v.serial = p->playSerial;
            v.clip = p->clip;
            v.playing = true;
            v.paused = false;
            Start(v, *p, world);
        } else if (!active && v.playing) {
            v.playing = false;
            v.paused = false;
            Stop(v, world);
        }
        // A suspended output holds every voice where it is, as if its player were paused.
        if (const bool paused = p->IsPaused() || suspended_; v.playing && paused != v.paused) {
            v.paused = paused;
            Pause(v, v.paused, world);
        }
        if (v.playing) Follow(v, *p, world);
    }
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.seen == frame_) {
            ++it;
            continue;
        }
        Forget(it->second, world);
        it = voices_.erase(it);
    }
}

void AudioVoices::Forget(Voice& voice, World& world) {
    if (voice.playing) Stop(voice, world);
    voice.playing = false;
    Release(voice);
}

void AudioVoices::ReleaseAll() {
    // Stop is not called, as there is no world to pass it, so Release has to cope with a voice
    // that is still playing.
    for (auto& [player, voice] : voices_) Release(voice);
    voices_.clear();
}

}  // namespace stepstone
