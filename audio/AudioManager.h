#pragma once
// The one owner of sound playback. Other parts ask for a sound by a short lower-case name
// (`AudioManager::Instance->Play("door")`); the manager finds the first entry of its sound list whose
// lower-cased clip name contains that name and starts or stops the entry's own player, fading where the
// entry says so. It also picks the music for each scene and chapter, and obeys the music and
// sound-effect switches of the progress model.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "audio/SoundSO.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class AudioManager final : public Behaviour {
    STEPSTONE_COMPONENT(AudioManager)
  public:
    static inline Ref<AudioManager> Instance;
    static void Reflect(ClassBuilder<AudioManager>& c);

    // The groups flattened in order, then the clips of sounds/ that no entry plays (by name): the search
    // order of every request.
    std::vector<SoundSO> soundsList;
    std::vector<Sounds> sounds;  // only the sounds that need more than the defaults (volume, loop, fades)

    // Starts the first matching sound, when sound effects are on (music included).
    void Play(std::string_view name);
    // Stops the first matching sound, whatever the settings.
    void Stop(std::string_view name);
    // Music on: the scene rule runs. Music off: every music track stops.
    void CheckMusic();
    // Picks the music for the scene now active.
    void SceneChanged();

    // The entry the lookup rule picks for `name`, or nullptr.
    SoundSO* Find(std::string_view name);

    // Stepwise volume ramps in game time, run on the manager's object.
    Routine FadeIn(Ref<AudioPlayer> s, float _fadeTime);
    Routine FadeOutStop(Ref<AudioPlayer> s, float _fadeTime);
    Routine FadeOut(Ref<AudioPlayer> s, float _fadeTime);

    void Awake() override;
    void Start() override;
    void OnDisable() override;

  private:
    void AddUnlistedClips();
    void CreatePlayers();
    void StartSound(SoundSO& entry);
    void StopSound(SoundSO& entry);
    // One fade per player: a newer request for the same sound ends the running fade and puts the
    // entry's volume back first, so overlapping fades can neither lose the volume nor stop a sound
    // that was just started again.
    void RunFade(SoundSO& entry, Routine fade);
    void EndFade(SoundSO& entry);
    void StopAllMusic();

    int sceneCallback_ = 0;
    std::unordered_map<const AudioPlayer*, RoutineId> fades_;
};

}  // namespace stepstone
