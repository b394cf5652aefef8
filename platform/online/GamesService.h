#pragma once
// The games-service client: sign-in, achievements, leaderboards, the service's own screens and saved
// games. Completions run later, from the frame loop (Online::Pump), never inside the call that asks.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stepstone {

struct GamesPlayer {
    std::string id;
    std::string displayName;
};

enum class ScoreStart { Top, PlayerCentered };
enum class ScoreCollection { Public, Social };
enum class ScoreTimeSpan { AllTime, Weekly, Daily };

struct ScoreQuery {
    std::string leaderboardId;
    ScoreStart start = ScoreStart::PlayerCentered;
    int rows = 1;
    ScoreCollection collection = ScoreCollection::Public;
    ScoreTimeSpan timeSpan = ScoreTimeSpan::AllTime;
};

struct ScoreEntry {
    int64_t rank = 0;  // 1 = best
    std::string userId;
    std::string userName;
    int64_t value = 0;
};

struct ScoreLoad {
    bool valid = false;                     // the board exists and could be read
    std::optional<ScoreEntry> playerScore;  // the local player's own entry, when there is one
    std::vector<ScoreEntry> scores;
};

// What the built-in screens show, one row each.
struct AchievementRow {
    std::string id, name, description;
    int currentSteps = 0;
    int totalSteps = 1;  // 1 for an achievement that is simply unlocked
    bool unlocked = false;
};

struct LeaderboardView {
    std::string id, name;
    bool timeInMilliseconds = false;  // scores are shown as a play time
    std::vector<ScoreEntry> scores;   // best first
};

enum class GamesScreen { Achievements, Leaderboards };

// The saved-game requests the game makes; their answers are not used.
enum class SavedGameSource { ReadCacheOrNetwork, ReadNetworkOnly };
enum class SavedGameConflict { UseLongestPlaytime, UseMostRecentlySaved };
struct SavedGamePicker {
    std::string title;
    int maxEntries = 5;
    bool allowCreate = false;
    bool allowDelete = true;
};

class GamesService {
  public:
    using Done = std::function<void(bool success)>;

    virtual ~GamesService() = default;
    virtual void Authenticate(Done done) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual GamesPlayer LocalPlayer() const = 0;  // empty while signed out

    // Progress in percent; 100 unlocks (and completes an incremental achievement at once).
    virtual void ReportProgress(std::string_view achievementId, double percent, Done done) = 0;
    virtual void IncrementAchievement(std::string_view achievementId, int steps, Done done) = 0;
    virtual void ReportScore(int64_t score, std::string_view leaderboardId, Done done) = 0;
    virtual void LoadScores(const ScoreQuery& query, std::function<void(const ScoreLoad&)> done) = 0;

    // Opens the service's own screen (the presenter draws it).
    virtual void ShowScreen(GamesScreen screen) = 0;
    virtual std::vector<AchievementRow> Achievements() const = 0;
    virtual std::vector<LeaderboardView> Leaderboards() const = 0;

    virtual void ShowSelectSavedGame(const SavedGamePicker& picker, Done done) = 0;
    virtual void OpenSavedGame(std::string_view name, SavedGameSource source, SavedGameConflict conflict,
                               Done done) = 0;

    // Runs the completions that are due.
    virtual void Pump() = 0;
};

// One line of a built-in screen as it is shown: achievements give their name, description and progress
// ("Unlocked", "Locked" or "3/30"); leaderboards give the board's name, the rank and player ("1. Ada")
// and the score (a play time as "1:02:03"), or "No scores yet" for an empty board.
struct ScreenRow {
    std::string name, detail, value;
    bool operator==(const ScreenRow&) const = default;
};
std::vector<ScreenRow> ScreenRows(const std::vector<AchievementRow>& achievements);
std::vector<ScreenRow> ScreenRows(const std::vector<LeaderboardView>& leaderboards);

}  // namespace stepstone
