#pragma once
// The games service that ships with the game: one local player, with achievements and leaderboards kept
// in an SQLite database in the data folder. The achievements and boards it knows, and the identifiers
// it issues for them, come from a catalogue file (the service's "console").

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/online/GamesService.h"

namespace stepstone {

struct AchievementDefinition {
    std::string id, name, description;
    int steps = 1;  // more than 1: an incremental achievement, unlocked when the steps are reached
};

struct LeaderboardDefinition {
    std::string id, name;
    bool timeInMilliseconds = false;
};

struct GamesCatalog {
    std::vector<AchievementDefinition> achievements;
    std::vector<LeaderboardDefinition> leaderboards;
};

// Reads a catalogue file; false with *error naming the file, the entry and the field when it is not valid.
bool ReadGamesCatalog(const std::filesystem::path& file, GamesCatalog& catalog, std::string* error);

class LocalGamesService final : public GamesService {
  public:
    LocalGamesService(std::filesystem::path database, GamesCatalog catalog, std::string playerName);
    ~LocalGamesService() override;

    void Authenticate(Done done) override;
    bool IsAuthenticated() const override { return db_ != nullptr; }
    GamesPlayer LocalPlayer() const override { return player_; }

    void ReportProgress(std::string_view achievementId, double percent, Done done) override;
    void IncrementAchievement(std::string_view achievementId, int steps, Done done) override;
    void ReportScore(int64_t score, std::string_view leaderboardId, Done done) override;
    void LoadScores(const ScoreQuery& query, std::function<void(const ScoreLoad&)> done) override;

    void ShowScreen(GamesScreen screen) override;
    std::vector<AchievementRow> Achievements() const override;
    std::vector<LeaderboardView> Leaderboards() const override;

    void ShowSelectSavedGame(const SavedGamePicker& picker, Done done) override;
    void OpenSavedGame(std::string_view name, SavedGameSource source, SavedGameConflict conflict,
                       Done done) override;

    void Pump() override;

    // Draws a built-in screen; headless runs log its text.
    std::function<void(GamesScreen)> presenter;
    // Told about a damaged database set aside and about writes the database refused.
    std::function<void(std::string_view)> log;
    // Why the last sign-in failed; empty otherwise.
    const std::string& LastError() const { return lastError_; }

  private:
    struct Db;
    void Open();
    const AchievementDefinition* FindAchievement(std::string_view id) const;
    const LeaderboardDefinition* FindBoard(std::string_view id) const;
    bool SetSteps(const AchievementDefinition& achievement, int steps);
    bool Write(const std::string& what, std::function<bool()> write);
    std::vector<ScoreEntry> Scores(const std::string& board, int64_t offset, int64_t rows) const;
    void Later(std::function<void()> completion);
    void Complete(Done done, bool success);

    std::filesystem::path file_;
    GamesCatalog catalog_;
    std::string playerName_;
    GamesPlayer player_;
    Db* db_ = nullptr;
    std::string lastError_;
    std::vector<std::function<void()>> due_;
    std::vector<std::function<bool()>> retries_;
};

}  // namespace stepstone
