// How fast the shipped solutions replay headless, from the boot scene to the exit: inside this process
// (BM_ReplaySolution) and as a whole `stepstone --headless --replay` process with its start-up and exit
// (BM_ReplayProcess). The "realtime_x" counter is how many seconds of play run in one second of wall
// time. Every shipped level is measured, so each chapter's slowest is among them as chapters arrive.
// BM_UndoLastAction times the frame of an undo of the last action.
// BM_BootPeakMemory reports the peak resident memory of a process booting into the densest shipped
// level (the one whose template makes most objects) and playing it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "bench/BenchWorld.h"
#include "flow/LevelManager.h"
#include "game/Replay.h"
#include "platform/app/headless/HeadlessLoop.h"
#include "platform/core/Game.h"
#include "platform/ui/UI.h"

extern char** environ;

namespace stepstone {
namespace {

namespace fs = std::filesystem;

struct ShippedLevel {
    int chapter = 0, level = 0;
};

std::vector<ShippedLevel> ShippedLevels() {
    std::vector<ShippedLevel> found;
    const std::regex chapterName("Chapter_([0-9]+)"), solutionName("Level_([0-9]+)\\.solution");
    std::error_code ignored;
    for (const auto& chapter :
         fs::directory_iterator(fs::path(STEPSTONE_ASSET_DIR) / "resources" / "Levels", ignored)) {
        const std::string folder = chapter.path().filename().string();
        std::smatch c;
        if (!std::regex_match(folder, c, chapterName)) continue;
        for (const auto& file : fs::directory_iterator(chapter.path(), ignored)) {
            const std::string name = file.path().filename().string();
            std::smatch l;
            if (std::regex_match(name, l, solutionName)) found.push_back({std::stoi(c[1]), std::stoi(l[1])});
        }
    }
    std::sort(found.begin(), found.end(), [](const ShippedLevel& a, const ShippedLevel& b) {
        return a.chapter != b.chapter ? a.chapter < b.chapter : a.level < b.level;
    });
    return found;
}

void EveryShippedLevel(benchmark::internal::Benchmark* b) {
    for (const ShippedLevel& l : ShippedLevels()) b->Args({l.chapter, l.level});
}

fs::path SolutionFile(ShippedLevel l) {
    const std::string path = LevelManager::LevelPath(l.chapter, l.level) + ".solution";
    return fs::path(STEPSTONE_ASSET_DIR) / "resources" / path;
}

void SetReplayCounters(benchmark::State& state, long frames) {
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}

void BM_ReplaySolution(benchmark::State& state) {
    const ShippedLevel level{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    Solution solution;
    std::string error;
    if (!solution.Load(SolutionFile(level), &error)) return state.SkipWithError(error.c_str());
    long frames = 0;
    for (auto _ : state) {
        BenchWorld world("replay");
        RegisterGameTypes(world.types);
        world.LoadSceneNow("InitScene");
        Replay replay(world, solution);
        HeadlessLoop loop(world);
        if (loop.Run(replay) != ReplayStatus::Finished) return state.SkipWithError(replay.Outcome().c_str());
        frames += replay.Frames();
    }
    SetReplayCounters(state, frames);
}
BENCHMARK(BM_ReplaySolution)->Apply(EveryShippedLevel)->UseRealTime()->Unit(benchmark::kMillisecond);

// The frame of an undo of a solution's last action: the level built again and its journal played,
// unseen, up to that action's press. "frames" is how many frames the undo played again.
void BM_UndoLastAction(benchmark::State& state) {
    const ShippedLevel level{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    Solution solution;
    std::string error;
    if (!solution.Load(SolutionFile(level), &error)) return state.SkipWithError(error.c_str());
    std::unique_ptr<BenchWorld> world;
    // Played until the last action is done and Undo is offered for it.
    auto playToLastAction = [&](int actions) {
        world = std::make_unique<BenchWorld>("undo");
        RegisterGameTypes(world->types);
        world->LoadSceneNow("InitScene");
        Replay replay(*world, solution);
        HeadlessLoop loop(*world);
        int most = 0;
        while (replay.Status() == ReplayStatus::Running) {
            loop.RunFrame(replay.NextFrameInput());
            replay.AfterFrame();
            most = std::max(most, world->UndoableActions());
            if (most == actions && world->Find("GameplayHUD/GameplayPanel/UndoButton")) break;
        }
        return most;
    };
    const int actions = playToLastAction(-1);
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        playToLastAction(actions);
        SceneObject* undo = world->Find("GameplayHUD/GameplayPanel/UndoButton");
        Button* button = undo ? undo->GetComponent<Button>() : nullptr;
        if (!button || !button->Press())
            return state.SkipWithError("Undo is not offered for the last action");
        HeadlessLoop loop(*world);
        state.ResumeTiming();
        loop.RunFrame();
        state.PauseTiming();
        frames += static_cast<long>(world->JournalFrames());
        world.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UndoLastAction)->Apply(EveryShippedLevel)->UseRealTime()->Unit(benchmark::kMillisecond);

// The peak resident memory so far of a running process, in KiB; 0 once it is gone. Its rusage cannot
// tell: a child's peak starts from the spawning process's, this benchmark's own.
long PeakKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// Replays `level` in a fresh `stepstone` process with a fresh data folder (a first launch); the frames
// it reports, or -1 (with `why`) when it did not start or did not finish. With `peakKilobytes`, its
// peak memory is sampled while it runs.
long ReplayInProcessOfItsOwn(ShippedLevel level, long* peakKilobytes, std::string& why) {
    std::vector<std::string> args{STEPSTONE_EXECUTABLE,
                                  "--headless",
                                  "--quiet",
                                  "--data-dir",
                                  BenchFolder("replay-process").string(),
                                  "--replay",
                                  SolutionFile(level).string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        why = "no pipe";
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string printed;
    char buffer[256];
    for (pollfd wait{out[0], POLLIN, 0}; spawned == 0;) {
        if (peakKilobytes) *peakKilobytes = std::max(*peakKilobytes, PeakKilobytes(pid));
        if (poll(&wait, 1, peakKilobytes ? 1 : -1) == 0) continue;
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        printed.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = "replay process failed for " + SolutionFile(level).string();
        return -1;
    }
    std::smatch frames;
    if (!std::regex_search(printed, frames, std::regex("in ([0-9]+) frames"))) {
        why = "the replay process did not report its frames";
        return -1;
    }
    return std::stol(frames[1]);
}

void BM_ReplayProcess(benchmark::State& state) {
    const ShippedLevel level{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    long frames = 0;
    std::string error;
    for (auto _ : state) {
        const long run = ReplayInProcessOfItsOwn(level, nullptr, error);
        if (run < 0) return state.SkipWithError(error.c_str());
        frames += run;
    }
    SetReplayCounters(state, frames);
}
BENCHMARK(BM_ReplayProcess)->Apply(EveryShippedLevel)->UseRealTime()->Unit(benchmark::kMillisecond);

ShippedLevel DensestLevel() {
    ShippedLevel densest;
    std::size_t most = 0;
    for (const ShippedLevel& l : ShippedLevels()) {
        BenchWorld world("densest");
        RegisterGameTypes(world.types);
        const std::size_t before = world.ObjectCount();
        if (!world.Instantiate(LevelManager::LevelPath(l.chapter, l.level))) continue;
        if (world.ObjectCount() - before > most) {
            most = world.ObjectCount() - before;
            densest = l;
        }
    }
    return densest;
}

void BM_BootPeakMemory(benchmark::State& state) {
    const ShippedLevel level = DensestLevel();
    if (level.chapter == 0) return state.SkipWithError("no shipped level");
    long peakKilobytes = 0;
    std::string error;
    for (auto _ : state)
        if (ReplayInProcessOfItsOwn(level, &peakKilobytes, error) < 0)
            return state.SkipWithError(error.c_str());
    state.counters["chapter"] = level.chapter;
    state.counters["level"] = level.level;
    state.counters["peak_rss_MiB"] = static_cast<double>(peakKilobytes) / 1024.0;
}
BENCHMARK(BM_BootPeakMemory)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stepstone
