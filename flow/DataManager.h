#pragma once
// The player's progress and settings: loaded from the save files, advanced when a level is finished,
// reported to the online services, and read directly by every part of the game.

#include <cstdint>
#include <string>

#include "flow/Event.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class GameManager;
class SaveSystem;

class DataManager final : public Behaviour {
    STEPSTONE_COMPONENT(DataManager)
  public:
    static inline Ref<DataManager> Instance;
    static void Reflect(ClassBuilder<DataManager>& c);

    static constexpr int LevelsPerChapter = 10;
    static constexpr int FinishedChapter = 5;  // `chapterCount` once every chapter is complete
    static constexpr float TimerSaveInterval = 5;

    bool showLevelData = true;  // groups the fields in the scene data; no effect at run time
    int chapterCountAgain = 0;  // chapter of a replay chosen in the level menu
    int levelCountAgain = 0;
    int totalLevels = 0;    // level completions, replays included: none before the first
    int levelCount = 1;     // next level to play in `chapterCount`, 1 to 10
    int chapterCount = 1;   // 1 to 4; 5 once every chapter is complete
    double timePlayed = 0;  // seconds of scaled time; a float would stop counting frames after 36 hours
    int totalChapters = 2;  // chapters the chapter menu lets the player browse

    bool showSettingsData = true;
    bool musicVolume = true;
    bool soundSFXVolume = true;
    float cameraRotationSensivity = 0.4f;  // degrees per pixel
    float cameraZoomSpeed = 0.3f;          // field of view per pixel of pinch
    int orientation = 0;                   // 0 portrait, anything else landscape
    bool vibration = true;

    std::string subject;      // the last progress-report subject
    bool isSignedIn = false;  // set by the games-service sign-in
    bool isPlayingAgain = false;
    float timer = 0;  // time since the play time was last saved

    Ref<SaveSystem> saveSystem;
    Ref<GameManager> gameManager;
    int continuesLevels = 0;  // levels completed (not replays) in this run, while achievements listen

    // What the progress model tells the camera and the online services, which subscribe.
    Event<> settingsSaved;             // the camera takes up its new sensitivity and zoom
    Event<> levelSaved;                // `totalLevels` grew: the levels leaderboard
    Event<int, int> levelCompleted;    // chapter and level, first plays only: analytics
    Event<int> sessionLevelCompleted;  // `continuesLevels`: the session achievements
    Event<int, const std::string&, const std::string&> progressSent;  // chapter, subject, "level / chapter"
    Event<int> chapterReached;               // `chapterCount`: the chapter achievements
    Event<int> chapterPlayed;                // `chapterCount`: the chapter achievements' steps
    Event<float, int64_t> playTimeReported;  // seconds played and the time leaderboard's milliseconds

    void SaveLevelData();
    void SaveSettingsData();

    void UnlockChaptersPlayServices();
    void UpdatePlayServices();
    void CheckSession();
    void SendProgress();
    void IncrementChapters();

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace stepstone
