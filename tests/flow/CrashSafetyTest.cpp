// The saves under kill -9: a child process writes the play-time file, the level file and the preferences
// in a loop and is killed at random moments, often inside a write. Every file must stay one whole record
// holding the value it had or the one being written, and the next start must leave no temporary behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <thread>

#include "flow/DataManager.h"
#include "flow/SaveSystem.h"
#include "flow/Saver.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Files.h"
#include "tests/GameFixture.h"

namespace stepstone::test {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 300;
constexpr int kReady = -1;  // the child's first message: it is about to write

enum SaveFile { Timer, Level, Prefs, kFiles };
constexpr std::array<const char*, kFiles> kNames{"TDPTEST.holt", "LDPTEST.holt", "preferences.json"};

struct Message {
    int file;
    int value;
};

void Tell(int pipe, Message m) {
    if (::write(pipe, &m, sizeof m) != sizeof m) ::_exit(3);
}

// The game's progress object and save system, as a start leaves them.
struct Saves {
    explicit Saves(const fs::path& folder) : game(FlowAssets(), folder) {
        SceneObject* holder = game.world.CreateObject("DataManager");
        data = holder->AddComponent<DataManager>();
        system = holder->AddComponent<SaveSystem>();
    }
    void Save(SaveFile file, int value) {
        switch (file) {
            case Timer:
                data->timePlayed = static_cast<float>(value);
                return system->SaveTimerData();
            case Level:
                data->totalLevels = value;
                return system->SaveLevelData();
            default:
                return game.world.prefs.SetInt("Plays", value);
        }
    }
    GameWorld game;
    DataManager* data = nullptr;
    SaveSystem* system = nullptr;
};

// The child, forked from a running game: it saves one value after another until it is killed, telling
// after each file which value that file now holds.
[[noreturn]] void WriteSaves(Saves& saves, int first, int pipe) {
    Tell(pipe, {kReady, 0});
    for (int value = first; value < first + 100000; ++value)
        for (int file = 0; file < kFiles; ++file) {
            saves.Save(SaveFile(file), value);
            Tell(pipe, {file, value});
        }
    ::_exit(0);
}

// What a file holds, read independently of the game's own reader; nullopt when it is not one whole record.
std::optional<int> Held(const fs::path& folder, SaveFile file) {
    const std::optional<std::string> bytes = ReadFile(folder / kNames[file]);
    if (!bytes) return std::nullopt;
    if (file == Prefs) {
        const nlohmann::json j = nlohmann::json::parse(*bytes, nullptr, false);
        if (!j.is_object() || j.size() != 1 || !j.contains("Plays") || !j["Plays"].is_number_integer())
            return std::nullopt;
        return j["Plays"].get<int>();
    }
    const std::optional<Saver> saver =
        DeserializeSaver({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()});
    if (!saver) return std::nullopt;
    return file == Timer ? static_cast<int>(saver->_timePlayed) : saver->_totalLevels;
}

int Temporaries(const fs::path& folder) {
    int found = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++found;
    return found;
}

TEST(CrashSafetyTest, SavesKilledAtRandomMomentsStayWholeAndLeaveNothingBehind) {
    const fs::path folder = FreshFolder("kills");
    Saves saves(folder);
    for (int file = 0; file < kFiles; ++file) saves.Save(SaveFile(file), 0);
    std::array<int, kFiles> held{};
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> microseconds(0, 4000);
    int killedMidWrite = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const int first = *std::max_element(held.begin(), held.end()) + 1;
        int pipes[2];
        ASSERT_EQ(::pipe(pipes), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipes[0]);
            WriteSaves(saves, first, pipes[1]);
        }
        ::close(pipes[1]);
        Message ready{};
        ASSERT_EQ(::read(pipes[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready));
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";

        // Each file holds its last confirmed value, or the next one when the kill came after the rename.
        std::array<int, kFiles> last = held, next{};
        std::array<bool, kFiles> confirmed{};
        for (Message m; ::read(pipes[0], &m, sizeof m) == static_cast<ssize_t>(sizeof m);) {
            last[m.file] = m.value;
            confirmed[m.file] = true;
        }
        ::close(pipes[0]);
        for (int f = 0; f < kFiles; ++f) {
            next[f] = confirmed[f] ? last[f] + 1 : first;
            const std::optional<int> value = Held(folder, SaveFile(f));
            ASSERT_TRUE(value) << kNames[f] << " is not one whole record";
            ASSERT_TRUE(*value == last[f] || *value == next[f])
                << kNames[f] << " holds " << *value << ", not " << last[f] << " or " << next[f];
            held[f] = *value;
        }

        if (Temporaries(folder) > 0) ++killedMidWrite;
        std::unique_ptr<DataFolderLock> lock;
        ASSERT_EQ(DataFolderLock::Take(folder, lock), DataFolderLock::Outcome::Held);
        ASSERT_EQ(Temporaries(folder), 0) << "the start removes what the kill left, under the folder's lock";
        const CapturedWorld nextStart(FlowAssets(), folder);
        ASSERT_TRUE(nextStart.errors.empty()) << nextStart.errors.front();
    }
    // Without kills inside writes the test would prove little.
    EXPECT_GT(killedMidWrite, kKills / 20) << "kills that left a temporary";
    RecordProperty("KilledMidWrite", killedMidWrite);
}

}  // namespace
}  // namespace stepstone::test
