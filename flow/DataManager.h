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
    int orientation = 0;                   // 0 portrait, anything else landscape: the window's wish
    bool vibration = true;
    // Kept in the preferences beside the settings file, whose record has no room for them.
    std::string language;        // a string table's code; chosen from the system locale on first launch
    bool largeText = false;      // every text drawn larger (still shrunk to fit its control)
    bool reducedMotion = false;  // no camera shake, quicker build-up fly-ins, no pulsing

    static constexpr float LargeTextScale = 1.25f;
    static constexpr float ReducedMotionTimeScale = 0.35f;  // share of the build-up's flight times

    std::string subject;      // the last progress-report subject
    bool isSignedIn = false;  // set by the games-service sign-in
    bool isPlayingAgain = false;
    float timer = 0;  // time since the play time was last saved
    // The level view's zoom the player chose (1 the whole level, less is closer) and the chapter it was
    // chosen in: the next levels of that chapter open at it. Never saved.
    float levelViewZoom = 1;
    int levelViewZoomChapter = 0;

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

    // The level begun in this session, and how often it was begun again in a row (a retry, or a loss).
    int startedChapter = 0, startedLevel = 0;
    int levelRetries = 0;
    void CountLevelStart(int chapter, int level);

    void SaveLevelData();
    void SaveSettingsData();
    // Puts the language and the text size into effect at once, without saving them.
    void ApplyTextSettings();
    // Whether reduced motion is on; false when no DataManager exists.
    static bool ReducedMotion();

    void UnlockChaptersPlayServices();
    void UpdatePlayServices();
    void CheckSession();
    void SendProgress();
    void IncrementChapters();

    void Awake() override;
    // Whether the screens are laid out wide: the window's own shape decides, since a window sized by
    // hand keeps it whatever orientation was chosen.
    static bool Landscape(const World& world);
    void Start() override;
    void Update() override;

  private:
    void LoadTextSettings();
};

}  // namespace stepstone
