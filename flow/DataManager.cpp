#include "flow/DataManager.h"

#include <algorithm>
#include <cmath>

#include "flow/GameManager.h"
#include "flow/OnLevelChangedManager.h"
#include "flow/SaveSystem.h"
#include "platform/core/World.h"
#include "player/CameraController.h"
#include "services/FirebaseEvents.h"
#include "services/GoogleFormProgress.h"
#include "services/PlayAchievements.h"
#include "services/PlayLeaderboard.h"
#include "services/PlayServicesInit.h"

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

void DataManager::Awake() {
    Claim(Instance, InstanceRule::ClaimOrYieldSurvive);
}

void DataManager::Start() {
    continuesLevels = 0;
    saveSystem = SaveSystem::Instance;
    gameManager = GameManager::Instance;
    googleFormProgress = GoogleFormProgress::Instance;
    playLeaderboard = PlayLeaderboard::Instance;
    playAchievements = PlayAchievements::Instance;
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
        watcher->AddCallback([self] {
            if (self) self->UnlockChaptersPlayServices();
        });
        watcher->AddCallback([self] {
            if (self) self->UpdatePlayServices();
        });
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
    totalLevels = IncrementSaturated(totalLevels);
    if (playLeaderboard) playLeaderboard->LevelLeaderboard(totalLevels);

    std::string nextScene;
    if (isPlayingAgain) {
        isPlayingAgain = false;
        nextScene = "MenuScene";
    } else {
        CheckSession();
        SendProgress();
        if (FirebaseEvents* analytics = FirebaseEvents::Instance.Get())
            analytics->LevelEvent(chapterCount, levelCount);
        levelCount += 1;
        const bool chapterFinished = levelCount > LevelsPerChapter;
        if (chapterFinished) {
            levelCount = 1;
            chapterCount += 1;
        }
        if (saveSystem) saveSystem->SaveLevelData();
        if (chapterFinished) {
            UnlockChaptersPlayServices();
            nextScene = chapterCount == 4 ? "OutroScene" : chapterCount == 5 ? "OutroScene2" : "MenuScene";
        } else {
            nextScene = "PlayScene";
        }
    }
    if (gameManager) gameManager->ChangeLevel(nextScene);
}

void DataManager::SaveSettingsData() {
    if (saveSystem) saveSystem->SaveSettingsData();
    if (CameraController* camera = CameraController::Instance.Get()) {
        camera->maxFOV = orientation != 0 ? 80.0f : 110.0f;
        camera->zoomSpeed = cameraZoomSpeed;
        camera->sensitivity = cameraRotationSensivity;
    }
}

void DataManager::CheckSession() {
    if (!playAchievements) return;
    continuesLevels += 1;
    if (continuesLevels == 5) playAchievements->Complete5Levels();
    if (continuesLevels == 20) playAchievements->Complete20Levels();
    if (continuesLevels == 50) playAchievements->CompleteAllJoureysOneTime();
}

void DataManager::SendProgress() {
    const int id = GetWorld().prefs.GetInt("ID");
    const std::string signedInName = SignedInUserName(GetWorld());
    const std::string name = signedInName.empty() ? std::to_string(id) : signedInName;
    const std::string progress = std::to_string(levelCount) + " / " + std::to_string(chapterCount);
    subject = name + " " + progress;
    if (!googleFormProgress) return;
    if (chapterCount >= 1 && chapterCount <= 4)
        googleFormProgress->SubmitForm(
            static_cast<FormType>(static_cast<int>(FormType::Progress1) + chapterCount - 1), subject);
    googleFormProgress->SubmitForm(FormType::All, progress);
}

void DataManager::UnlockChaptersPlayServices() {
    if (!playAchievements) return;
    switch (chapterCount) {
        case 2:
            playAchievements->UnlockChapter1();
            break;
        case 3:
            playAchievements->UnlockChapter2();
            break;
        case 4:
            playAchievements->UnlockChapter3();
            break;
        case 5:
            playAchievements->UnlockChapter4();
            break;
        default:
            break;
    }
}

// Whole seconds of play, reported in milliseconds; the time thresholds are 10 minutes, 30 minutes,
// 1 hour and 2.5 hours. A play time read from a damaged file may be huge or not a number: it is held to
// what the score can carry rather than converted out of range.
void DataManager::UpdatePlayServices() {
    if (!playAchievements || !playLeaderboard) return;
    const double seconds = std::isfinite(timePlayed) ? std::clamp<double>(timePlayed, -1e15, 1e15) : 0;
    const int64_t milliseconds = static_cast<int64_t>(seconds) * 1000;
    playLeaderboard->TimeLeaderboard(milliseconds);
    if (timePlayed >= 600) playAchievements->Time5Minutes();
    if (timePlayed >= 1800) playAchievements->Time30Minutes();
    if (timePlayed >= 3600) playAchievements->Time1Hour();
    if (timePlayed >= 9000) playAchievements->Time5Hour();
}

void DataManager::IncrementChapters() {
    if (!playAchievements) return;
    switch (chapterCount) {
        case 1:
            playAchievements->IncrementChapter1();
            break;
        case 2:
            playAchievements->IncrementChapter2();
            break;
        case 3:
            playAchievements->IncrementChapter3();
            break;
        case 4:
            playAchievements->IncrementChapter4();
            break;
        default:
            break;
    }
}

}  // namespace stepstone
