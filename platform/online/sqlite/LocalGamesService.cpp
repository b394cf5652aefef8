/*
 * Provides achievements and leaderboards for one local player, with definitions from a JSON
 * catalogue and progress in an SQLite file. Authenticate must come first: its completion opens the
 * database, and until db_ is set reports fail and score queries come back invalid. Reports write
 * at once through Write, which queues a refused write for another try, while their callbacks wait
 * in due_. Pump, called once a frame, repeats the refused writes and then runs the callbacks.
 * Stored steps, unlocks and scores only rise, so a late retry cannot undo a newer report.
 */
#include "platform/online/sqlite/LocalGamesService.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <utility>

#include "platform/core/Files.h"

namespace stepstone {

using Json = nlohmann::json;

// Closes the connection when it goes out of scope. sqlite3_close accepts null, so a Db that was
// never opened may be destroyed too.
struct LocalGamesService::Db {
    sqlite3* handle = nullptr;
    ~Db() { sqlite3_close(handle); }
};

namespace {

// One prepared statement; values are always bound, never spliced into the text.
class Statement {
  public:
    // A failed prepare leaves stmt_ null. Row and Run then return false, and finalizing null does
    // nothing, so callers test just the result of the step.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so the view need not outlive this
        // call. Parameters count from 1, while the columns in Int and Text count from 0.
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    bool Row() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    bool Run() { return stmt_ && sqlite3_step(stmt_) == SQLITE_DONE; }
    int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const {
        const auto* text = sqlite3_column_text(stmt_, column);
        // A NULL column has no text pointer and is read as an empty string.
        return text ? reinterpret_cast<const char*>(text) : "";
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Run at each open, hence IF NOT EXISTS. The primary keys carry the ON CONFLICT clauses below: one
// row per achievement, and one score per player and board.
constexpr const char* kSchema = R"(
    PRAGMA journal_mode = WAL;
    PRAGMA synchronous = NORMAL;
    CREATE TABLE IF NOT EXISTS player (id TEXT PRIMARY KEY, name TEXT NOT NULL);
    CREATE TABLE IF NOT EXISTS achievements (id TEXT PRIMARY KEY, steps INTEGER NOT NULL,
                                             unlocked INTEGER NOT NULL);
    CREATE TABLE IF NOT EXISTS scores (board TEXT NOT NULL, player TEXT NOT NULL, value INTEGER NOT NULL,
                                       PRIMARY KEY (board, player));
)";

// Long enough to ride out another connection's short write, short enough not to stall a frame for long.
constexpr int BusyMilliseconds = 100;
// Writes waiting for the database beyond this many are dropped: it is not coming back soon.
constexpr std::size_t MaxRetries = 64;

// Decides what Open may do with the file: Damaged lets it be moved aside and replaced, while
// Failed leaves it in place for a later sign-in to try again.
enum class Opened { Ok, Damaged, Failed };

// Each table as the game reads and writes it; a database without them is not one of ours.
constexpr const char* kSchemaCheck[] = {"SELECT id, name FROM player LIMIT 0",
                                        "SELECT id, steps, unlocked FROM achievements LIMIT 0",
                                        "SELECT board, player, value FROM scores LIMIT 0"};

// Takes the result of running kSchema and sorts the outcome into the three cases. A database that
// passes its integrity check can still belong to something else, so the tables are tested as well.
Opened Check(sqlite3* handle, int schemaResult, std::string& why) {
    if (schemaResult == SQLITE_OK) {
        Statement check(handle, "PRAGMA quick_check");
        if (check.Row() && check.Text(0) == "ok") {
            for (const char* sql : kSchemaCheck) {
                sqlite3_stmt* statement = nullptr;
                // Preparing is enough to show that the table and its columns exist; the statement
                // is never stepped. CREATE TABLE IF NOT EXISTS accepts a table of the same name
                // with other columns, and this is where that shows.
                const int prepared = sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
                sqlite3_finalize(statement);
                if (prepared != SQLITE_OK) {
                    why = std::string("not the game's tables (") + sqlite3_errmsg(handle) + ")";
                    return Opened::Damaged;
                }
            }
            return Opened::Ok;
        }
        // The check either failed to run or ran and described damage. In the second case the
        // connection reports no error, just OK or a row, so the code is set to SQLITE_CORRUPT by
        // hand. A real error such as SQLITE_BUSY is kept and ends as Failed.
        schemaResult = sqlite3_errcode(handle);
        if (schemaResult == SQLITE_OK || schemaResult == SQLITE_ROW) schemaResult = SQLITE_CORRUPT;
    }
    why = sqlite3_errmsg(handle);
    if (schemaResult == SQLITE_CORRUPT) why = "damaged";
    return schemaResult == SQLITE_NOTADB || schemaResult == SQLITE_CORRUPT ? Opened::Damaged : Opened::Failed;
}

// Opens the file and lays out the tables. Damaged when the file is not a database of ours, so a fresh one
// may take its place; Failed for anything passing (busy, no space) or not the file's fault.
Opened OpenFile(const std::filesystem::path& file, sqlite3*& handle, std::string& why) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    // Something like a pipe is turned away before SQLite opens it. A directory passes this test,
    // fails in the open below and counts as Failed, so it is never moved aside.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status)) {
        why = "not a regular file";
        return Opened::Damaged;
    }
    if (sqlite3_open_v2(file.string().c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // SQLite usually sets the handle even when opening fails, which is why the message can be
        // read from it. The caller's Db still closes it.
        why = handle ? sqlite3_errmsg(handle) : "cannot open the database";
        return Opened::Failed;
    }
    // Set before the schema runs, since that is the first statement that can meet another
    // connection's lock.
    sqlite3_busy_timeout(handle, BusyMilliseconds);
    return Check(handle, sqlite3_exec(handle, kSchema, nullptr, nullptr, nullptr), why);
}

// Gives "local-" and 16 hexadecimal digits, 22 characters in all. Open stores the id, so it is
// drawn once per database.
std::string RandomPlayerId() {
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id = "local-";
    for (int i = 0; i < 16; ++i) id += "0123456789abcdef"[digit(device)];
    return id;
}

// Reads one catalogue entry's fields; the first problem is returned, naming the field.
struct EntryReader {
    const Json& entry;
    std::string problem;

    // Returns an empty string for an absent optional field as well as for a refused one, so
    // callers must look at `problem` afterwards. An optional field may be empty text; a required
    // one may not.
    std::string Text(const char* key, bool required) {
        auto it = entry.find(key);
        if (it == entry.end()) {
            if (required && problem.empty()) problem = std::string("field '") + key + "': missing";
            return {};
        }
        if (!it->is_string() || (required && it->get<std::string>().empty())) {
            if (problem.empty()) problem = std::string("field '") + key + "': expected non-empty text";
            return {};
        }
        return it->get<std::string>();
    }
    void Known(std::initializer_list<const char*> keys) {
        for (auto it = entry.begin(); it != entry.end() && problem.empty(); ++it)
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
                problem = "field '" + it.key() + "': unknown field";
    }
};

}  // namespace

// Fills a local catalogue and moves it out at the end, so `catalog` is unchanged when false is
// returned.
bool ReadGamesCatalog(const std::filesystem::path& file, GamesCatalog& catalog, std::string* error) {
    const std::string name = file.filename().string();
    auto fail = [&](const std::string& what) {
        if (error) *error = name + ": " + what;
        return false;
    };
    auto text = ReadFile(file);
    if (!text) return fail("cannot be read");
    const Json j = Json::parse(*text, nullptr, false, true);
    // Parsing does not throw; malformed text gives a discarded value, which is not an object and
    // is refused here too.
    if (!j.is_object()) return fail("expected an object with \"achievements\" and \"leaderboards\"");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "achievements" && it.key() != "leaderboards")
            return fail("unknown field '" + it.key() + "'");
    GamesCatalog read;
    // Shared by both lists, so an achievement and a leaderboard cannot have the same id.
    std::set<std::string> ids;
    for (const char* list : {"achievements", "leaderboards"}) {
        // A missing list counts as an empty one.
        const Json& entries = j.contains(list) ? j[list] : Json::array();
        if (!entries.is_array()) return fail(std::string(list) + ": expected a list");
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string where = std::string(list) + "[" + std::to_string(i) + "]: ";
            if (!entries[i].is_object()) return fail(where + "expected an object");
            EntryReader r{entries[i], {}};
            const bool achievement = std::string_view(list) == "achievements";
            if (achievement)
                r.Known({"id", "name", "description", "steps"});
            else
                r.Known({"id", "name", "format"});
            std::string id = r.Text("id", true), title = r.Text("name", true);
            // Checked before the id is recorded, because a refused id comes back as an empty
            // string.
            if (!r.problem.empty()) return fail(where + r.problem);
            if (!ids.insert(id).second) return fail(where + "field 'id': '" + id + "' is used twice");
            if (achievement) {
                std::string description = r.Text("description", false);
                // An entry without "steps" is a simple achievement, reached in one step.
                // ReportProgress and IncrementAchievement treat that count specially.
                int steps = 1;
                if (auto s = entries[i].find("steps"); s != entries[i].end()) {
                    if (!s->is_number_integer() || *s < 1 || *s > 1000000)
                        return fail(where + "field 'steps': expected a whole number from 1 to 1000000");
                    steps = s->get<int>();
                }
                if (!r.problem.empty()) return fail(where + r.problem);
                read.achievements.push_back({id, title, description, steps});
            } else {
                const std::string format = r.Text("format", false);
                if (!r.problem.empty()) return fail(where + r.problem);
                // Without a format the board shows plain numbers; "time" alone sets the flag for
                // milliseconds.
                if (!format.empty() && format != "number" && format != "time")
                    return fail(where + "field 'format': expected \"number\" or \"time\"");
                read.leaderboards.push_back({id, title, format == "time"});
            }
        }
    }
    catalog = std::move(read);
    return true;
}

LocalGamesService::LocalGamesService(std::filesystem::path database, GamesCatalog catalog,
                                     std::string playerName)
    : file_(std::move(database)), catalog_(std::move(catalog)), playerName_(std::move(playerName)) {}

LocalGamesService::~LocalGamesService() {
    delete db_;
}

void LocalGamesService::Later(std::function<void()> completion) {
    due_.push_back(std::move(completion));
}

// The result is fixed now and delivered at a later Pump. An empty callback queues nothing.
void LocalGamesService::Complete(Done done, bool success) {
    if (done) Later([done = std::move(done), success] { done(success); });
}

void LocalGamesService::Pump() {
    // The queue is emptied before the loop, so writes that fail again can be put back without
    // disturbing the iteration. Retries run before completions, so a callback that reads scores
    // sees those that have just landed.
    for (auto& write : std::exchange(retries_, {}))
        if (!write() && db_) retries_.push_back(std::move(write));
    // A completion may call the service again; what it queues goes into the fresh due_ and runs at
    // the next Pump.
    for (auto& completion : std::exchange(due_, {})) completion();
}

// A write the database refused, most likely while another connection held it, is logged and made again at
// each frame until it lands.
bool LocalGamesService::Write(const std::string& what, std::function<bool()> write) {
    // Tries at once, and returns false when that fails even though the write may land later. The
    // function is kept beyond this call, so it must own what it captures or point to data that
    // lives as long as the service.
    if (write()) return true;
    if (log)
        log(file_.filename().string() + ": could not record " + what + " (" + sqlite3_errmsg(db_->handle) +
            "); trying again at the next frame");
    if (retries_.size() < MaxRetries) retries_.push_back(std::move(write));
    return false;
}

// Like a remote service, the player counts as signed in only once the completion runs.
void LocalGamesService::Authenticate(Done done) {
    Later([this, done = std::move(done)] {
        // Two sign-ins queued together open the database once. After a failure db_ stays null, so
        // the next Authenticate tries again.
        if (!db_) Open();
        if (done) done(db_ != nullptr);
    });
}

void LocalGamesService::Open() {
    // Owned locally until everything has succeeded, so the failing paths close the connection
    // without further code.
    auto db = std::make_unique<Db>();
    std::error_code ec;
    // The error is ignored here: if the folder is missing, opening the file fails and gives the
    // reason.
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::string why;
    Opened opened = OpenFile(file_, db->handle, why);
    if (opened == Opened::Damaged) {
        // Replacing the Db closes the damaged file before it is renamed.
        db = std::make_unique<Db>();
        std::string line = file_.string() + ": " + why + "; ";
        std::string error;
        if (const std::optional<std::filesystem::path> aside = MoveAside(file_, &error)) {
            line += "kept as " + aside->string() + ", and a new database is made";
            // Its journal belongs to it, not to the new database.
            MoveAside(std::filesystem::path(file_) += "-wal");
            // The -shm file is just an index of the journal, which SQLite rebuilds, so it is
            // deleted instead of kept.
            std::filesystem::remove(std::filesystem::path(file_) += "-shm", ec);
            opened = OpenFile(file_, db->handle, why);
        } else {
            line += error;
        }
        if (log) log(line);
    }
    bool ok = opened == Opened::Ok;
    if (ok) {
        Statement find(db->handle, "SELECT id, name FROM player LIMIT 1");
        // An existing player keeps both the stored id and the stored name; playerName_ is used
        // just for a new database.
        if (find.Row()) {
            player_ = {find.Text(0), find.Text(1)};
        } else {
            player_ = {RandomPlayerId(), playerName_};
            ok = Statement(db->handle, "INSERT INTO player (id, name) VALUES (?, ?)")
                     .Bind(1, player_.id)
                     .Bind(2, player_.displayName)
                     .Run();
        }
    }
    if (ok) {
        // Setting db_ is what signs the player in. It comes last, so the other methods never see a
        // database without a player.
        db_ = db.release();
        lastError_.clear();
    } else {
        lastError_ = file_.filename().string() + ": " + why;
        player_ = {};
    }
}

// The result points into catalog_, which is not changed after construction, so queued writes may
// hold on to it. Null means the id is not in the catalogue.
const AchievementDefinition* LocalGamesService::FindAchievement(std::string_view id) const {
    for (const auto& a : catalog_.achievements)
        if (a.id == id) return &a;
    return nullptr;
}

const LeaderboardDefinition* LocalGamesService::FindBoard(std::string_view id) const {
    for (const auto& b : catalog_.leaderboards)
        if (b.id == id) return &b;
    return nullptr;
}

// Steps only ever grow; reaching the total unlocks.
bool LocalGamesService::SetSteps(const AchievementDefinition& achievement, int steps) {
    // Keeps steps within 0 and the total. With a total of 10, a first report of 7 stores 7 and
    // locked, then 10 stores 10 and unlocked; a later 4 changes neither, because the update takes
    // the maximum of both columns.
    steps = std::clamp(steps, 0, achievement.steps);
    return Statement(db_->handle,
                     "INSERT INTO achievements (id, steps, unlocked) VALUES (?1, ?2, ?2 >= ?3) "
                     "ON CONFLICT (id) DO UPDATE SET steps = max(steps, excluded.steps), "
                     "unlocked = max(unlocked, excluded.unlocked)")
        .Bind(1, achievement.id)
        .Bind(2, int64_t{steps})
        .Bind(3, int64_t{achievement.steps})
        .Run();
}

void LocalGamesService::ReportProgress(std::string_view achievementId, double percent, Done done) {
    const AchievementDefinition* a = db_ ? FindAchievement(achievementId) : nullptr;
    bool ok = false;
    // NaN and infinity are refused because they cannot become a step count. Otherwise the share is
    // rounded down: 33 percent of 10 steps gives 3, and 99.9 percent gives 9, so the last step
    // needs the full 100.
    if (a && std::isfinite(percent)) {
        // A simple achievement has no partial progress: anything below 100 percent leaves it locked.
        const int steps =
            a->steps == 1 ? (percent >= 100 ? 1 : 0)
                          : static_cast<int>(std::floor(std::clamp(percent, 0.0, 100.0) * a->steps / 100));
        ok = Write("achievement " + a->id, [this, a, steps] { return SetSteps(*a, steps); });
    }
    Complete(std::move(done), ok);
}

void LocalGamesService::IncrementAchievement(std::string_view achievementId, int steps, Done done) {
    const AchievementDefinition* a = db_ ? FindAchievement(achievementId) : nullptr;
    bool ok = false;
    // Increments apply to achievements with several steps; a simple one, or a count of zero or
    // less, is answered with false.
    if (a && a->steps > 1 && steps > 0) {
        ok = Write("achievement " + a->id, [this, a, steps] {
            // The stored count is read inside the function, so a retry adds to what is stored by
            // then and not to an old value.
            Statement current(db_->handle, "SELECT steps FROM achievements WHERE id = ?");
            current.Bind(1, a->id);
            // No row yet means no steps so far. The sum is made in 64 bits and then capped, so a
            // huge increment cannot overflow: 8 of 10 plus 5 gives 13 and stores 10.
            const int64_t now = current.Row() ? current.Int(0) : 0;
            return SetSteps(*a, static_cast<int>(std::min<int64_t>(now + steps, a->steps)));
        });
    }
    Complete(std::move(done), ok);
}

void LocalGamesService::ReportScore(int64_t score, std::string_view leaderboardId, Done done) {
    bool ok = false;
    if (db_ && FindBoard(leaderboardId)) {
        // A board keeps each player's best score.
        ok = Write("a score on " + std::string(leaderboardId), [this, board = std::string(leaderboardId),
                                                                score] {
            // A score below the stored one leaves the row as it is and still counts as success.
            // The board name is captured as its own string because the caller's view may be gone
            // at a retry.
            return Statement(db_->handle,
                             "INSERT INTO scores (board, player, value) VALUES (?, ?, ?) "
                             "ON CONFLICT (board, player) DO UPDATE SET value = max(value, excluded.value)")
                .Bind(1, board)
                .Bind(2, player_.id)
                .Bind(3, score)
                .Run();
        });
    }
    Complete(std::move(done), ok);
}

// Needs an open database. Equal scores are ordered by player id, so the ranks are distinct and the
// order is the same on each call.
std::vector<ScoreEntry> LocalGamesService::Scores(const std::string& board, int64_t offset,
                                                  int64_t rows) const {
    std::vector<ScoreEntry> scores;
    Statement list(
        db_->handle,
        "SELECT s.player, coalesce(p.name, ''), s.value FROM scores s LEFT JOIN player p ON p.id = s.player "
        "WHERE s.board = ? ORDER BY s.value DESC, s.player LIMIT ? OFFSET ?");
    list.Bind(1, board).Bind(2, rows).Bind(3, offset);
    // Ranks count from 1 over the whole board: with an offset of 10, the first row returned has
    // rank 11.
    for (int64_t rank = offset + 1; list.Row(); ++rank)
        scores.push_back({rank, list.Text(0), list.Text(1), list.Int(2)});
    return scores;
}

void LocalGamesService::LoadScores(const ScoreQuery& query, std::function<void(const ScoreLoad&)> done) {
    ScoreLoad load;
    if (db_ && FindBoard(query.leaderboardId) && query.rows > 0) {
        // Marks the query itself as accepted; a board without scores is still valid, with an empty
        // list.
        load.valid = true;
        // Counts the rows ahead of the player by the same rule Scores sorts with, higher value
        // first and then smaller id. The two must stay alike, or the player's rank would differ
        // from the one in the list.
        Statement own(db_->handle,
                      "SELECT s.value, (SELECT count(*) FROM scores b WHERE b.board = s.board AND "
                      "(b.value > s.value OR (b.value = s.value AND b.player < s.player))) "
                      "FROM scores s WHERE s.board = ? AND s.player = ?");
        own.Bind(1, query.leaderboardId).Bind(2, player_.id);
        int64_t offset = 0;
        if (own.Row()) {
            const int64_t better = own.Int(1);
            load.playerScore = ScoreEntry{better + 1, player_.id, player_.displayName, own.Int(0)};
            // Places the player in the middle row. With 10 players ahead and 5 rows the offset is
            // 8, showing ranks 9 to 13 around rank 11. Near the top it stops at 0, and a player
            // without a score gets the start of the board.
            if (query.start == ScoreStart::PlayerCentered)
                offset = std::max<int64_t>(0, better - (query.rows - 1) / 2);
        }
        load.scores = Scores(query.leaderboardId, offset, query.rows);
    }
    // The scores are read now, so the callback receives the board as it was at the time of the
    // call. A refused query is answered too, with valid left unset.
    if (done) Later([done = std::move(done), load = std::move(load)] { done(load); });
}

void LocalGamesService::ShowScreen(GamesScreen screen) {
    // Does nothing before sign-in or when no presenter is set.
    if (db_ && presenter) presenter(screen);
}

std::vector<AchievementRow> LocalGamesService::Achievements() const {
    std::vector<AchievementRow> rows;
    for (const auto& a : catalog_.achievements) {
        // Begins as locked with no steps, which is what is shown before sign-in and for
        // achievements without a row. The total comes from the catalogue and the unlocked flag
        // from the database, so an achievement stays unlocked even if its total is raised later.
        AchievementRow row{a.id, a.name, a.description, 0, a.steps, false};
        if (db_) {
            Statement state(db_->handle, "SELECT steps, unlocked FROM achievements WHERE id = ?");
            state.Bind(1, a.id);
            if (state.Row()) {
                row.currentSteps = static_cast<int>(state.Int(0));
                row.unlocked = state.Int(1) != 0;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<LeaderboardView> LocalGamesService::Leaderboards() const {
    constexpr int64_t kShownRows = 25;
    std::vector<LeaderboardView> views;
    // Follows the order of the catalogue and answers directly, without a callback. Before sign-in
    // each board is listed with no rows.
    for (const auto& b : catalog_.leaderboards)
        views.push_back({b.id, b.name, b.timeInMilliseconds,
                         db_ ? Scores(b.id, 0, kShownRows) : std::vector<ScoreEntry>{}});
    return views;
}

// The local service keeps no saved games: progress lives in the game's own save files.
void LocalGamesService::ShowSelectSavedGame(const SavedGamePicker&, Done done) {
    // Reported as a failure at the next Pump, so a caller waiting for the callback still gets its
    // answer.
    Complete(std::move(done), false);
}

void LocalGamesService::OpenSavedGame(std::string_view, SavedGameSource, SavedGameConflict, Done done) {
    Complete(std::move(done), false);
}

}  // namespace stepstone
