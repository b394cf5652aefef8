#include "flow/DataManager.h"

#include <cmath>

#include "flow/GameManager.h"
#include "flow/OnLevelChangedManager.h"
#include "flow/SaveSystem.h"
#include "platform/World.h"

namespace stepstone {

void DataManager::Reflect(ClassBuilder<DataManager>& c) {
    c.Field("showLevelData", &DataManager::showLevelData);
    c.Field("chapterCountAgain", &DataManager::chapterCountAgain);
    c.Field("levelCountAgain", &DataManager::levelCountAgain);
    c.Field("totalLevels", &DataManager::totalLevels);
    c.Field("levelCount", &DataManager::levelCount);
    c.Field("chapterCount", &DataManager::chapterCount);
    c.Field("timePlayed", &DataManager::timePlayed);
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

void DataManager::Awake() { Claim(Instance, InstanceRule::ClaimOrYieldSurvive); }

void DataManager::Start() {
    continuesLevels = 0;
    saveSystem = SaveSystem::Instance;
    gameManager = GameManager::Instance;
    if (saveSystem) {
        saveSystem->LoadLevelData();
        saveSystem->LoadSettingsData();
        saveSystem->LoadTimerData();
    }
    GetWorld().screen.orientation =
        orientation != 0 ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    if (levelCount == 0) levelCount = 1;
    if (chapterCount == 0) chapterCount = 1;
    UnlockChaptersPlayServices();
    if (OnLevelChangedManager* watcher = OnLevelChangedManager::Instance.Get()) {
        Ref<DataManager> self(this);
        watcher->AddCallback([self] { if (self) self->UnlockChaptersPlayServices(); });
        watcher->AddCallback([self] { if (self) self->UpdatePlayServices(); });
    }
}

void DataManager::Update() {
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
    totalLevels += 1;

    std::string nextScene;
    if (isPlayingAgain) {
        isPlayingAgain = false;
        nextScene = "MenuScene";
    } else {
        CheckSession();
        SendProgress();
        levelCount += 1;
        if (levelCount <= LevelsPerChapter) {
            if (saveSystem) saveSystem->SaveLevelData();
            nextScene = "PlayScene";
        } else {
            levelCount = 1;
            chapterCount += 1;
            if (saveSystem) saveSystem->SaveLevelData();
            UnlockChaptersPlayServices();
            nextScene = chapterCount == 4 ? "OutroScene" : chapterCount == 5 ? "OutroScene2" : "MenuScene";
        }
    }
    if (gameManager) gameManager->ChangeLevel(nextScene);
}

void DataManager::SaveSettingsData() {
    if (saveSystem) saveSystem->SaveSettingsData();
}

void DataManager::CheckSession() {}

void DataManager::SendProgress() {
    const int id = GetWorld().prefs.GetInt("ID");
    const std::string name = std::to_string(id);
    subject = name + " " + std::to_string(levelCount) + " / " + std::to_string(chapterCount);
}

void DataManager::UnlockChaptersPlayServices() {}

void DataManager::UpdatePlayServices() {}

void DataManager::IncrementChapters() {}

}  // namespace stepstone
