/*
 * Appends an event for each voice change that AudioVoices reports, stamped with the game time, and
 * answers questions by searching that list. Voice::shownVolume holds the last recorded volume, so
 * Follow, though called every frame, adds an event only on a change.
 */
#include "platform/audio/headless/RecordingAudio.h"

#include <algorithm>

#include "platform/core/World.h"

namespace stepstone {

void RecordingAudio::Record(World& world, const Voice& voice, What what, float volume) {
    events.push_back({world.time.time, voice.clip, what, volume});
}

void RecordingAudio::Start(Voice& voice, AudioPlayer& player, World& world) {
    // Set before the Follow of the same update, so a start is not trailed by a Volume event
    // repeating its volume.
    voice.shownVolume = EffectiveVolume(player);
    Record(world, voice, What::Played, voice.shownVolume);
}

void RecordingAudio::Stop(Voice& voice, World& world) {
    Record(world, voice, What::Stopped, 0);
}

void RecordingAudio::Pause(Voice& voice, bool paused, World& world) {
    Record(world, voice, paused ? What::Paused : What::Resumed, voice.shownVolume);
}

void RecordingAudio::Follow(Voice& voice, const AudioPlayer& player, World& world) {
    const float volume = EffectiveVolume(player);
    if (volume == voice.shownVolume) return;
    voice.shownVolume = volume;
    Record(world, voice, What::Volume, volume);
}

std::vector<RecordingAudio::Event> RecordingAudio::Of(std::string_view clip) const {
    std::vector<Event> found;
    std::copy_if(events.begin(), events.end(), std::back_inserter(found),
                 [&](const Event& e) { return e.clip == clip; });
    return found;
}

int RecordingAudio::Count(std::string_view clip, What what) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [&](const Event& e) { return e.clip == clip && e.what == what; }));
}

bool RecordingAudio::IsPlaying(std::string_view clip) const {
    // Searches from the newest event back. Pauses and volume changes are passed over, so a paused
    // clip still counts as playing.
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->clip == clip && (it->what == What::Played || it->what == What::Stopped))
            return it->what == What::Played;
    return false;
}

float RecordingAudio::LastVolume(std::string_view clip) const {
    // Stopped events carry a volume of 0 that was not applied to the clip, so they are skipped:
    // Played at 0.8 and then Stopped still gives 0.8.
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->clip == clip && it->what != What::Stopped) return it->volume;
    return -1;
}

}  // namespace stepstone
