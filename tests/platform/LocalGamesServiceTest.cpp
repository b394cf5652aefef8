/*
 * Drives a SQLite-backed games service through sign-in, achievement progress, score reports and
 * the reading of a JSON catalogue. The fixture gives each test its own folder and database path,
 * and its helpers start a call, run Pump so that the queued completion fires, and return what was
 * reported. Data goes from a report call into the database and comes back through Achievements,
 * Leaderboards or LoadScores. Sign-in has to come first, since reports and loads fail without it.
 * Several tests close one service and open another on the same path to see what was kept, or
 * change the file in between to see how sign-in copes.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Files.h"
#include "platform/online/sqlite/LocalGamesService.h"
#include "tests/RuntimeFixture.h"

namespace stepstone {
namespace {

namespace fs = std::filesystem;

// The last number of an achievement is its step count: 1 makes a simple achievement that cannot be
// incremented, 3 makes one that unlocks on the third step. The flag on a leaderboard selects time
// formatting, so "lbd_time" shows 3723000 as 1:02:03 while "lbd_levels" shows plain numbers. Tests
// index the rows in this order.
GamesCatalog Catalog() {
    return {
        {{"ach_first", "First", "Start playing", 1}, {"ach_teleport", "Traveller", "Teleport 3 times", 3}},
        {{"lbd_levels", "Levels", false}, {"lbd_time", "Time", true}}};
}

class LocalGamesServiceTest : public ::testing::Test {
  protected:
    // Members are initialised in declaration order, so folder must stay above database, which is
    // built from it.
    fs::path folder = test::FreshFolder("games");
    fs::path database = folder / "games.sqlite";

    // Runs the call, then the completions it queued; returns the reported success.
    static bool Done(LocalGamesService& service, const std::function<void(GamesService::Done)>& call) {
        // Empty means the completion has not run yet, which a plain bool could not tell apart from
        // a reported failure.
        std::optional<bool> result;
        call([&](bool ok) { result = ok; });
        EXPECT_FALSE(result) << "completions run from Pump, not inside the call";
        service.Pump();
        // A completion that did not run even after Pump also reads as false.
        return result.value_or(false);
    }
    static bool SignIn(LocalGamesService& s) {
        return Done(s, [&](auto done) { s.Authenticate(done); });
    }
    static ScoreLoad Load(LocalGamesService& s, const std::string& board,
                          ScoreStart start = ScoreStart::PlayerCentered) {
        ScoreLoad load;
        // The callback fills a local by reference, so Pump has to run before this function
        // returns. If the callback does not run, the caller gets a default ScoreLoad.
        s.LoadScores({board, start, 1, ScoreCollection::Public, ScoreTimeSpan::AllTime},
                     [&](const ScoreLoad& l) { load = l; });
        s.Pump();
        return load;
    }
};

TEST_F(LocalGamesServiceTest, SignedOutEverythingFailsAndNothingIsStored) {
    LocalGamesService service(database, Catalog(), "Ada");
    EXPECT_FALSE(service.IsAuthenticated());
    EXPECT_TRUE(service.LocalPlayer().id.empty());
    EXPECT_FALSE(Done(service, [&](auto d) { service.ReportProgress("ach_first", 100, d); }));
    EXPECT_FALSE(Done(service, [&](auto d) { service.ReportScore(5, "lbd_levels", d); }));
    EXPECT_FALSE(Load(service, "lbd_levels").valid);
    // Neither the constructor nor the refused calls may create the file; this holds only while
    // opening is left to sign-in.
    EXPECT_FALSE(fs::exists(database));
}

TEST_F(LocalGamesServiceTest, SignInKeepsTheSamePlayerAcrossRuns) {
    std::string firstId;
    {
        // The inner scope destroys the first service before the second one opens the same file, as
        // a restart of the program would.
        LocalGamesService service(database, Catalog(), "Ada");
        ASSERT_TRUE(SignIn(service));
        firstId = service.LocalPlayer().id;
        EXPECT_FALSE(firstId.empty());
        EXPECT_EQ(service.LocalPlayer().displayName, "Ada");
        EXPECT_TRUE(SignIn(service)) << "signing in again is fine";
    }
    LocalGamesService again(database, Catalog(), "Someone else");
    ASSERT_TRUE(SignIn(again));
    EXPECT_EQ(again.LocalPlayer().id, firstId);
    // The name stored at the first sign-in wins over the one passed to the constructor, so
    // "Someone else" is ignored.
    EXPECT_EQ(again.LocalPlayer().displayName, "Ada");
}

TEST_F(LocalGamesServiceTest, SignInFailsWhenTheDatabaseCannotBeOpened) {
    fs::create_directories(database);  // a folder where the file should be
    LocalGamesService service(database, Catalog(), "Ada");
    EXPECT_FALSE(SignIn(service));
    EXPECT_FALSE(service.IsAuthenticated());
    EXPECT_FALSE(service.LastError().empty());
}

// A damaged database would stop every achievement and score from being recorded on every start: it is
// reported, kept aside, and a fresh one takes its place.
TEST_F(LocalGamesServiceTest, ADamagedDatabaseIsSetAsideAndANewOneMade) {
    std::string valid;
    {
        LocalGamesService service(database, Catalog(), "Ada");
        ASSERT_TRUE(SignIn(service));
        ASSERT_TRUE(Done(service, [&](auto d) { service.ReportScore(7, "lbd_levels", d); }));
    }
    // Read after the service is destroyed, so that its connection no longer holds the file. The
    // copy is the healthy starting point for the truncated and flipped header cases.
    valid = *ReadFile(database);
    // The file must be big enough for the truncated case to keep an intact header yet lose data:
    // 12288 bytes would be cut to 12288 / 2 + 100 = 6244.
    ASSERT_GT(valid.size(), 4096u);
    // A lambda returning void, because ASSERT_TRUE leaves the function with a plain return. A
    // failure here ends the lambda, not the test.
    const auto put = [&](std::string bytes) { ASSERT_TRUE(WriteFileAtomic(database, bytes)); };
    const struct {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"garbage", [&] { put(std::string(8192, 'x')); }},
        {"truncated", [&] { put(valid.substr(0, valid.size() / 2 + 100)); }},
        {"flipped header", [&] { put("SQLite format 2" + valid.substr(15)); }},
        {"wrong schema",
         [&] {
             // The old file goes first so that CREATE TABLE starts from an empty database. The
             // result is a well-formed SQLite file whose scores table has the wrong columns, so
             // damage cannot be judged by the file format alone.
             fs::remove(database);
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
             sqlite3_exec(db, "CREATE TABLE scores (x INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"FIFO",
         [&] {
             // Opening a FIFO can block until the other end is opened, so sign-in must get past it
             // without waiting.
             fs::remove(database);
             ASSERT_EQ(::mkfifo(database.c_str(), 0600), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Leftovers of the previous case would spoil this one: an old ".damaged" file would
        // satisfy the check below, and SQLite could apply a stale "-wal" to the new bytes.
        for (const char* extra : {".damaged", "-wal", "-shm"}) fs::remove(fs::path(database) += extra);
        c.damage();
        LocalGamesService service(database, Catalog(), "Ada");
        std::vector<std::string> logged;
        // Set before sign-in, because the damage is found and reported during that call.
        service.log = [&](std::string_view line) { logged.emplace_back(line); };
        ASSERT_TRUE(SignIn(service));
        // One line covers the whole recovery, and it must name both the database and the file it
        // was moved to.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("games.sqlite"), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find("games.sqlite.damaged"), std::string::npos) << logged[0];
        EXPECT_TRUE(fs::exists(fs::path(database) += ".damaged"));
        EXPECT_TRUE(Done(service, [&](auto d) { service.ReportScore(9, "lbd_levels", d); }));
        EXPECT_EQ(Load(service, "lbd_levels").playerScore->value, 9);
    }
}

// Another connection holding the database makes a write fail for a moment: it is logged once and made at
// the next frame.
TEST_F(LocalGamesServiceTest, AWriteRefusedWhileTheDatabaseIsBusyIsMadeAtTheNextFrame) {
    LocalGamesService service(database, Catalog(), "Ada");
    std::vector<std::string> logged;
    service.log = [&](std::string_view line) { logged.emplace_back(line); };
    ASSERT_TRUE(SignIn(service));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &other), SQLITE_OK);
    // An exclusive transaction keeps other connections from writing until COMMIT, which makes the
    // refusal below certain rather than a matter of timing.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Both reports pass a null completion, which the service has to accept.
    service.ReportScore(12, "lbd_levels", nullptr);
    service.ReportProgress("ach_first", 100, nullptr);
    service.Pump();
    EXPECT_EQ(logged.size(), 2u) << "each refused write is logged";
    // The lock is still held here, so the two writes stay pending and must not add lines to the
    // log on each frame.
    service.Pump();
    EXPECT_EQ(logged.size(), 2u) << "once";
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Nothing is reported again after the lock is released; this Pump has to make both pending
    // writes from what the service kept.
    service.Pump();
    ASSERT_TRUE(Load(service, "lbd_levels").playerScore);
    EXPECT_EQ(Load(service, "lbd_levels").playerScore->value, 12);
    EXPECT_TRUE(service.Achievements()[0].unlocked);
}

TEST_F(LocalGamesServiceTest, UnlockAndIncrementToCompletion) {
    LocalGamesService service(database, Catalog(), "Ada");
    ASSERT_TRUE(SignIn(service));
    // Looks the row up afresh on each call, so it shows the state after the latest report. An
    // unknown id gives a default row.
    auto row = [&](const std::string& id) {
        for (const auto& r : service.Achievements())
            if (r.id == id) return r;
        return AchievementRow{};
    };
    // Half progress on a simple achievement leaves it locked; the reported result is not checked
    // here.
    Done(service, [&](auto d) { service.ReportProgress("ach_first", 50, d); });
    EXPECT_FALSE(row("ach_first").unlocked);
    EXPECT_TRUE(Done(service, [&](auto d) { service.ReportProgress("ach_first", 100, d); }));
    EXPECT_TRUE(row("ach_first").unlocked);
    EXPECT_FALSE(Done(service, [&](auto d) { service.IncrementAchievement("ach_first", 1, d); }))
        << "a simple achievement has no steps";
    EXPECT_FALSE(Done(service, [&](auto d) { service.ReportProgress("no_such", 100, d); }));

    // Runs one step past the goal: the steps read 1, 2, 3, 3. The fourth increment still succeeds
    // but the count stays at 3.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(Done(service, [&](auto d) { service.IncrementAchievement("ach_teleport", 1, d); }));
        EXPECT_EQ(row("ach_teleport").currentSteps, std::min(i, 3));
        EXPECT_EQ(row("ach_teleport").unlocked, i >= 3);
    }
    EXPECT_EQ(ScreenRows(service.Achievements()),
              (std::vector<ScreenRow>{{"First", "Start playing", "Unlocked"},
                                      {"Traveller", "Teleport 3 times", "3/3"}}));
}

TEST_F(LocalGamesServiceTest, UnlockCompletesAnIncrementalAchievementAtOnce) {
    LocalGamesService service(database, Catalog(), "Ada");
    ASSERT_TRUE(SignIn(service));
    EXPECT_TRUE(Done(service, [&](auto d) { service.IncrementAchievement("ach_teleport", 1, d); }));
    // One step of three is already recorded, so full progress has to raise the count to 3 as well
    // as set the unlocked state.
    EXPECT_TRUE(Done(service, [&](auto d) { service.ReportProgress("ach_teleport", 100, d); }));
    EXPECT_TRUE(service.Achievements().at(1).unlocked);
    EXPECT_EQ(service.Achievements().at(1).currentSteps, 3);
}

TEST_F(LocalGamesServiceTest, LeaderboardKeepsTheBestScoreAndLoadsThePlayersRow) {
    LocalGamesService service(database, Catalog(), "Ada");
    ASSERT_TRUE(SignIn(service));
    // A known board without scores is a valid load with no player row, whereas an unknown board is
    // an invalid load.
    ScoreLoad empty = Load(service, "lbd_levels");
    EXPECT_TRUE(empty.valid);
    EXPECT_FALSE(empty.playerScore);
    EXPECT_FALSE(Load(service, "no_such_board").valid);

    // The best score comes in the middle, so neither keeping the first nor keeping the last would
    // give 30. The lower 7 is still reported as a success.
    for (int64_t score : {12, 30, 7})
        EXPECT_TRUE(Done(service, [&](auto d) { service.ReportScore(score, "lbd_levels", d); }));
    const ScoreLoad load = Load(service, "lbd_levels");
    ASSERT_TRUE(load.playerScore);
    EXPECT_EQ(load.playerScore->value, 30);
    EXPECT_EQ(load.playerScore->rank, 1);
    EXPECT_EQ(load.playerScore->userId, service.LocalPlayer().id);
    ASSERT_EQ(load.scores.size(), 1u);
    EXPECT_EQ(load.scores[0].userName, "Ada");

    // In milliseconds: 3600000 + 120000 + 3000 is one hour, two minutes and three seconds.
    EXPECT_TRUE(Done(service, [&](auto d) { service.ReportScore(3723000, "lbd_time", d); }));
    EXPECT_EQ(ScreenRows(service.Leaderboards()),
              (std::vector<ScreenRow>{{"Levels", "1. Ada", "30"}, {"Time", "1. Ada", "1:02:03"}}));
}

TEST_F(LocalGamesServiceTest, ScreensArePresentedOnlyWhenSignedIn) {
    LocalGamesService service(database, Catalog(), "Ada");
    std::vector<GamesScreen> shown;
    service.presenter = [&](GamesScreen s) { shown.push_back(s); };
    // Asked for before sign-in, this screen is dropped and not held back: it does not appear after
    // the sign-in below.
    service.ShowScreen(GamesScreen::Achievements);
    ASSERT_TRUE(SignIn(service));
    service.ShowScreen(GamesScreen::Leaderboards);
    EXPECT_EQ(shown, std::vector<GamesScreen>{GamesScreen::Leaderboards});
}

TEST_F(LocalGamesServiceTest, CatalogueErrorsNameTheEntryAndField) {
    // Each message is a fragment that must occur in the error, giving the list, the index and the
    // field. The repeated id sits in two different lists, so ids must be unique across
    // achievements and leaderboards together.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"achievements": [{"id": "a", "name": "A", "steps": 0}]})", "achievements[0]: field 'steps'"},
        {R"({"achievements": [{"name": "A"}]})", "achievements[0]: field 'id': missing"},
        {R"({"leaderboards": [{"id": "a", "name": "A", "format": "hex"}]})",
         "leaderboards[0]: field 'format'"},
        {R"({"achievements": [{"id": "a", "name": "A"}], "leaderboards": [{"id": "a", "name": "B"}]})",
         "leaderboards[0]: field 'id': 'a' is used twice"},
        {R"({"achievements": [{"id": "a", "name": "A", "colour": 1}]})",
         "achievements[0]: field 'colour': unknown"},
        {R"({"achivements": []})", "unknown field 'achivements'"},
        {"[", "expected an object"},
    };
    for (const auto& c : cases) {
        const fs::path file = folder / "catalog.json";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the catalogue is read.
        std::ofstream(file) << c.text;
        GamesCatalog catalog;
        std::string error;
        EXPECT_FALSE(ReadGamesCatalog(file, catalog, &error)) << c.text;
        // rfind with position 0 matches at the start only, so the error must begin with the bare
        // file name, without its folder.
        EXPECT_EQ(error.rfind("catalog.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace stepstone
