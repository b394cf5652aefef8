/*
 * Loads saved progress and settings at start, moves the player's position forward when a level
 * ends, and announces each change through events that other parts subscribe to. Start runs the
 * loads first, because the orientation, language and chapter steps after them read the loaded
 * fields. SaveLevelData is the centre: it raises the events, moves the counters, writes the save,
 * then asks the game manager for the next scene. Update separately adds up play time and has it
 * saved at intervals.
 */
#include "flow/DataManager.h"

#include <algorithm>
#include <cmath>

#include "flow/GameManager.h"
#include "flow/GamesAccount.h"
#include "flow/OnLevelChangedManager.h"
#include "flow/SaveSystem.h"
#include "platform/core/World.h"
#include "platform/online/Device.h"
#include "platform/online/Online.h"

namespace stepstone {

void DataManager::Reflect(ClassBuilder<DataManager>& c) {
    c.Field("showLevelData", &DataManager::showLevelData);
    c.Field("chapterCountAgain", &DataManager::chapterCountAgain);
    c.Field("levelCountAgain", &DataManager::levelCountAgain);
    c.Field("totalLevels", &DataManager::totalLevels);
    c.Field("levelCount", &DataManager::levelCount);
    c.Field("chapterCount", &DataManager::chapterCount);
    c.Field("totalChapters", &DataManager::totalChapters);
    c.Field("showSettingsData", &DataManager::showSettingsData);
    c.Field("musicVolume", &DataManager::musicVolume);
    c.Field("soundSFXVolume", &DataManager::soundSFXVolume);
    c.Field("cameraRotationSensivity", &DataManager::cameraRotationSensivity);
    c.Field("cameraZoomSpeed", &DataManager::cameraZoomSpeed);
    c.Field("orientation", &DataManager::orientation);
    c.Field("vibration", &DataManager::vibration);
    c.Operation("SaveLevelData", &DataManager::SaveLevelData);
    c.Operation("SaveSettingsData", &DataManager::SaveSettingsData);
}

void DataManager::Awake() {
    Claim(Instance, InstanceRule::ClaimOrYieldSurvive);
}

// The comparison is strict, so a square window counts as portrait.
bool DataManager::Landscape(const World& world) {
    const Screen& screen = world.screen;
    return screen.width > screen.height;
}

void DataManager::Start() {
    continuesLevels = 0;
    saveSystem = SaveSystem::Instance;
    gameManager = GameManager::Instance;
    if (saveSystem) {
        saveSystem->LoadLevelData();
        saveSystem->LoadSettingsData();
        saveSystem->LoadTimerData();
    }
    // Set after the load, so the saved choice applies rather than the field's default.
    GetWorld().screen.orientation =
        orientation != 0 ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    LoadTextSettings();
    // Levels and chapters count from 1, so a zero left by the load becomes the first.
    if (levelCount == 0) levelCount = 1;
    if (chapterCount == 0) chapterCount = 1;
    UnlockChaptersPlayServices();
    if (OnLevelChangedManager* watcher = OnLevelChangedManager::Instance.Get()) {
        // The watcher keeps these callbacks, so they hold a Ref and test it before use instead of
        // capturing a bare `this`.
        Ref<DataManager> self(this);
        watcher->AddCallback([self] {
            if (self) self->UnlockChaptersPlayServices();
        });
        watcher->AddCallback([self] {
            if (self) self->UpdatePlayServices();
        });
    }
}

void DataManager::CountLevelStart(int chapter, int level) {
    // Only an unbroken run of the same level counts: starting chapter 2 level 3 three times gives
    // 0, 1, 2, and starting any other level in between puts it back to 0.
    const bool again = chapter == startedChapter && level == startedLevel;
    levelRetries = again ? levelRetries + 1 : 0;
    startedChapter = chapter;
    startedLevel = level;
}

void DataManager::Update() {
    // Frames played again for an undo were counted when first played.
    if (GetWorld().Resimulating()) return;
    const float dt = GetWorld().time.deltaTime;
    timePlayed += dt;
    timer += dt;
    if (timer >= TimerSaveInterval) {
        timer = 0;
        if (saveSystem) saveSystem->SaveTimerData();
    }
}

void DataManager::SaveLevelData() {
    if (!gameManager) gameManager = GameManager::Instance;
    totalLevels = IncrementSaturated(totalLevels);
    levelSaved.Raise();

    std::string nextScene;
    if (isPlayingAgain) {
        isPlayingAgain = false;
        nextScene = "MenuScene";
    } else {
        // These reports come before the counters move, so they name the level just finished:
        // completing level 10 of chapter 3 raises (3, 10), and only then does the position become
        // chapter 4, level 1.
        CheckSession();
        SendProgress();
        levelCompleted.Raise(chapterCount, levelCount);
        levelCount += 1;
        const bool chapterFinished = levelCount > LevelsPerChapter;
        if (chapterFinished) {
            levelCount = 1;
            chapterCount += 1;
        }
        // Saved after the roll-over, so level 11 never reaches the file.
        if (saveSystem) saveSystem->SaveLevelData();
        if (chapterFinished) {
            UnlockChaptersPlayServices();
            // The chapter has already advanced here: 4 means chapter 3 was just finished, and 5
            // means chapter 4 was.
            nextScene = chapterCount == 4 ? "OutroScene" : chapterCount == 5 ? "OutroScene2" : "MenuScene";
        } else {
            nextScene = "PlayScene";
        }
    }
    if (gameManager) gameManager->ChangeLevel(nextScene);
}

// A language saved before wins; on a first launch (or when its table is gone) the system's locale
// chooses, falling back to English.
void DataManager::LoadTextSettings() {
    World& world = GetWorld();
    language = StringTable::UnpackCode(world.prefs.GetInt("Language"));
    if (std::ranges::find(world.strings.Languages(), language) == world.strings.Languages().end()) {
        const Device* device = world.online.device.get();
        language = world.strings.LanguageForLocale(device ? device->Locale() : std::string());
    }
    largeText = world.prefs.GetInt("LargeText") != 0;
    reducedMotion = world.prefs.GetInt("ReducedMotion") != 0;
    ApplyTextSettings();
}

void DataManager::ApplyTextSettings() {
    World& world = GetWorld();
    world.strings.Select(language);
    world.screen.textScale = largeText ? LargeTextScale : 1.0f;
}

bool DataManager::ReducedMotion() {
    return Instance && Instance->reducedMotion;
}

void DataManager::SaveSettingsData() {
    if (saveSystem) saveSystem->SaveSettingsData();
    Preferences& prefs = GetWorld().prefs;
    prefs.SetInt("Language", StringTable::PackCode(language));
    prefs.SetInt("LargeText", largeText ? 1 : 0);
    prefs.SetInt("ReducedMotion", reducedMotion ? 1 : 0);
    settingsSaved.Raise();
}

// Without a listener the count stands still, so levels finished before anyone subscribed are not
// included.
void DataManager::CheckSession() {
    if (!sessionLevelCompleted.Heard()) return;
    continuesLevels += 1;
    sessionLevelCompleted.Raise(continuesLevels);
}

// The level comes before the chapter: with no signed-in name, ID 12 at level 7 of chapter 2 gives
// the subject "12 7 / 2".
void DataManager::SendProgress() {
    const int id = GetWorld().prefs.GetInt("ID");
    const std::string signedInName = SignedInUserName(GetWorld());
    const std::string name = signedInName.empty() ? std::to_string(id) : signedInName;
    const std::string progress = std::to_string(levelCount) + " / " + std::to_string(chapterCount);
    subject = name + " " + progress;
    progressSent.Raise(chapterCount, subject, progress);
}

// Raised at start, on level changes and when a chapter ends, so listeners hear the same chapter
// repeatedly.
void DataManager::UnlockChaptersPlayServices() {
    chapterReached.Raise(chapterCount);
}

// Whole seconds of play, reported in milliseconds. A play time read from a damaged file may be huge or not a
// number: it is held to what the score can carry rather than converted out of range.
void DataManager::UpdatePlayServices() {
    // NaN and infinity become 0. The limit of 1e15 seconds makes 1e18 milliseconds, which still
    // fits in 64 bits.
    const double seconds = std::isfinite(timePlayed) ? std::clamp<double>(timePlayed, -1e15, 1e15) : 0;
    // The cast drops the fraction before multiplying, so 12.9 seconds reports 12000 milliseconds.
    playTimeReported.Raise(static_cast<float>(seconds), static_cast<int64_t>(seconds) * 1000);
}

void DataManager::IncrementChapters() {
    chapterPlayed.Raise(chapterCount);
}

}  // namespace stepstone
