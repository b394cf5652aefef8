/*
 * Turns the grouped sound data and the clip folder into one flat list with a player per entry,
 * then serves requests by name against it. Start builds the list, creates the players and
 * subscribes to level changes, in that order. Play and Stop look an entry up and pass it on to
 * StartSound or StopSound, which end a running fade before acting. Scene music takes the same
 * route, so starting a track there needs both switches on.
 */
#include "audio/AudioManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "flow/DataManager.h"
#include "flow/OnLevelChangedManager.h"
#include "platform/core/World.h"

namespace stepstone {

namespace {

// A scene started on its own has no progress model; its settings then read as their defaults (on).
bool MusicOn() {
    return !DataManager::Instance || DataManager::Instance->musicVolume;
}
bool EffectsOn() {
    return !DataManager::Instance || DataManager::Instance->soundSFXVolume;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower;
}

}  // namespace

void AudioManager::Reflect(ClassBuilder<AudioManager>& c) {
    c.Field("sounds", &AudioManager::sounds);
    c.Operation("Play", [](AudioManager& m, const std::string& name) { m.Play(name); });
    c.Operation("Stop", [](AudioManager& m, const std::string& name) { m.Stop(name); });
    c.Operation("CheckMusic", &AudioManager::CheckMusic);
    c.Operation("SceneChanged", &AudioManager::SceneChanged);
}

void AudioManager::Awake() {
    Claim(Instance, InstanceRule::ClaimOrYieldSurvive);
}

void AudioManager::Start() {
    soundsList.clear();
    for (const Sounds& group : sounds)
        soundsList.insert(soundsList.end(), group.sound.begin(), group.sound.end());
    // Clips are compared with the entries already listed, so the groups must be in the list first;
    // players come last because both kinds of entry need one.
    AddUnlistedClips();
    CreatePlayers();
    if (OnLevelChangedManager* watcher = OnLevelChangedManager::Instance.Get()) {
        // The callback holds a Ref and tests it, so a call arriving after the manager is gone does
        // nothing.
        Ref<AudioManager> self(this);
        sceneCallback_ = watcher->AddCallback([self] {
            if (self) self->SceneChanged();
        });
    }
}

// A rendered clip is a sound of the game: one the list does not name joins at its end under its file's
// stem, with the default settings, so a new one-shot needs no list entry (and never shadows a listed one).
void AudioManager::AddUnlistedClips() {
    std::set<std::string> listed;
    for (const SoundSO& s : soundsList) listed.insert(s.clip);
    std::set<std::string> unlisted;  // in name order, whatever order the folder lists them in
    std::error_code ec;
    const std::filesystem::path folder = GetWorld().resources.AssetsFolder() / "sounds";
    // With an error code instead of exceptions, a missing or unreadable folder just ends the loop
    // and adds nothing more.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (it->path().extension() == ".ogg" && !listed.count(file)) unlisted.insert(file);
    }
    for (const std::string& file : unlisted) {
        SoundSO& s = soundsList.emplace_back();
        s.clip = file;
        // Drops the four characters of ".ogg", so "door.ogg" is requested as "door".
        s.clipName = file.substr(0, file.size() - 4);
    }
}

void AudioManager::CreatePlayers() {
    for (SoundSO& s : soundsList) {
        AudioPlayer* player = Owner().AddComponent<AudioPlayer>();
        s.audioSource = player;
        player->clip = s.clip;
        player->playOnAwake = s.playOnAwake;
        player->volume = s.volume;
        player->pitch = s.pitch;
        player->panStereo = s.stereoPan;
        player->loop = s.loop;
        player->spatialBlend = s.spatialBlend;
        // Only the music switch decides what starts with the game.
        if (s.playOnAwake && MusicOn()) {
            if (s.isFadeIn)
                RunFade(s, FadeIn(s.audioSource, s.timeToFadeIn));
            else
                player->Play();
        }
    }
}

void AudioManager::OnDisable() {
    // The watcher can be gone before this manager, so it is tested again; 0 means nothing is
    // registered, so a second call removes nothing.
    if (sceneCallback_ && OnLevelChangedManager::Instance)
        OnLevelChangedManager::Instance->RemoveCallback(sceneCallback_);
    sceneCallback_ = 0;
}

// Ordinal substring match on the lower-cased clip name; the request itself is taken as written, so a
// request with capitals never matches.
SoundSO* AudioManager::Find(std::string_view name) {
    // The first hit wins, so list order matters: "chapter_1" is also part of "chapter_1_2" and
    // picks whichever of the two comes first. An empty name matches the first entry.
    for (SoundSO& s : soundsList)
        if (Lower(s.clipName).find(name) != std::string::npos) return &s;
    return nullptr;
}

void AudioManager::Play(std::string_view name) {
    if (!EffectsOn()) return;
    if (SoundSO* s = Find(name)) StartSound(*s);
}

void AudioManager::Stop(std::string_view name) {
    if (SoundSO* s = Find(name)) StopSound(*s);
}

void AudioManager::StartSound(SoundSO& entry) {
    if (!entry.audioSource) return;
    // Must come before FadeIn, which takes the player's current volume as its target; the level of
    // a half-finished fade would otherwise become the new full volume.
    EndFade(entry);
    if (entry.isFadeIn)
        RunFade(entry, FadeIn(entry.audioSource, entry.timeToFadeIn));
    else
        entry.audioSource->Play();
}

void AudioManager::StopSound(SoundSO& entry) {
    if (!entry.audioSource) return;
    EndFade(entry);
    if (entry.isFadeOut)
        RunFade(entry, FadeOutStop(entry.audioSource, entry.timeToFadeOut));
    else
        entry.audioSource->Stop();
}

void AudioManager::RunFade(SoundSO& entry, Routine fade) {
    fades_[entry.audioSource.Get()] = StartRoutine(std::move(fade));
}

void AudioManager::EndFade(SoundSO& entry) {
    const auto it = fades_.find(entry.audioSource.Get());
    if (it == fades_.end()) return;
    StopRoutine(it->second);
    fades_.erase(it);
    if (entry.audioSource) entry.audioSource->volume = entry.volume;
}

Routine AudioManager::FadeIn(Ref<AudioPlayer> s, float _fadeTime) {
    if (!s) co_return;
    const float target = s->volume;
    s->volume = 0;
    s->Play();
    // A zero-length ramp is a jump.
    while (s && _fadeTime > 0 && s->volume < target) {
        // Each frame adds its share of the target: for volume 0.8, a 2 second fade and a 0.5
        // second frame, 0.2 is added, so about four frames reach it. The min keeps the last step
        // from overshooting.
        s->volume = std::min(target, s->volume + target * GetWorld().time.deltaTime / _fadeTime);
        co_await NextFrame{};
    }
    // The player may have gone during a wait, hence the new test; the assignment also covers a
    // fade time of 0, which skips the loop.
    if (s) s->volume = target;
}

Routine AudioManager::FadeOutStop(Ref<AudioPlayer> s, float _fadeTime) {
    if (!s) co_return;
    const float start = s->volume;
    while (s && _fadeTime > 0 && s->volume > 0) {
        s->volume = std::max(0.0f, s->volume - start * GetWorld().time.deltaTime / _fadeTime);
        co_await NextFrame{};
    }
    if (!s) co_return;
    s->Stop();
    // Restored only after Stop, so the jump back to the starting volume is not heard and the next
    // Play begins at the right level.
    s->volume = start;
}

Routine AudioManager::FadeOut(Ref<AudioPlayer> s, float _fadeTime) {
    if (!s) co_return;
    s->Play();
    co_await FadeOutStop(s, _fadeTime);
}

void AudioManager::SceneChanged() {
    // This cannot circle with CheckMusic, as both test the same switch: with music off the call
    // goes there and on to StopAllMusic, with music on CheckMusic comes here.
    if (!MusicOn()) {
        CheckMusic();
        return;
    }
    const std::string& scene = GetWorld().ActiveSceneName();
    if (scene == "PlayScene") {
        Stop("background_intro");
        const DataManager* data = DataManager::Instance.Get();
        // Without progress data chapter 1 is assumed; a replay uses its own chapter counter.
        const int chapter = !data ? 1 : data->isPlayingAgain ? data->chapterCountAgain : data->chapterCount;
        if (chapter == 1) {
            Stop("horror");
            Play("chapter_1");
            Play("chapter_1_2");
        } else if (chapter == 2 || chapter == 3) {
            Stop("chapter_1");
            Stop("chapter_1_2");
            Play("horror");
        }
    } else if (scene == "MenuScene" || scene == "OutroScene") {
        Stop("chapter_1");
        Stop("chapter_1_2");
        Stop("horror");
        Play("background_intro");
    }
}

void AudioManager::CheckMusic() {
    if (MusicOn())
        SceneChanged();
    else
        StopAllMusic();
}

void AudioManager::StopAllMusic() {
    for (const char* track :
         {"background_intro", "horror", "chapter_1", "chapter_1_2", "chapter_2", "chapter_3"})
        Stop(track);
}

}  // namespace stepstone
