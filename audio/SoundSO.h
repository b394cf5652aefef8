#pragma once
// One sound of the game's sound list, and the named groups the list is written in.

#include <string>
#include <vector>

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Reflection.h"

namespace stepstone {

struct SoundSO {
    static void Reflect(ClassBuilder<SoundSO>& c);

    Ref<AudioPlayer> audioSource;  // created by the audio manager on its first frame; never set in data
    std::string clipName;          // what requests are matched against (lower-cased, as a substring)
    std::string clip;              // file under sounds/
    float volume = 1;              // 0..1
    float pitch = 1;               // -3..3
    float stereoPan = 0;           // -1 left .. 1 right
    float spatialBlend = 0;        // 0 flat .. 1 fully positioned
    bool loop = false;
    bool playOnAwake = false;  // starts on the manager's first frame, music setting permitting
    bool isFadeIn = false;
    float timeToFadeIn = 2;  // seconds
    bool isFadeOut = false;
    float timeToFadeOut = 1;  // seconds
};

// A labelled group of sounds; the label only organises the data.
struct Sounds {
    static void Reflect(ClassBuilder<Sounds>& c);

    std::string soundName;
    std::vector<SoundSO> sound;
};

// Reads the record, then rejects a missing name or clip and values outside their ranges.
template <>
struct FieldTraits<SoundSO> {
    static const char* TypeName() { return "sound"; }
    static bool Read(const Json& j, SoundSO& value, ReadContext& ctx);
};

}  // namespace stepstone
