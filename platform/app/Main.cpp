// The `stepstone` executable: reads the command line, opens the world and runs the frame loop.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "platform/app/headless/HeadlessLoop.h"
#include "platform/app/sdl/GameWindow.h"
#include "platform/audio/Audio.h"
#include "platform/core/CommandLine.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Game.h"
#include "platform/core/LogFile.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/InputScript.h"
#include "platform/online/GamesServiceScreen.h"
#include "platform/online/Online.h"
#include "platform/ui/imgui/UILayer.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include "platform/app/web/PageTouch.h"
#endif

using namespace stepstone;

namespace {

constexpr const char* kFirstScene = "InitScene";
constexpr float kFrameTime = 1.0f / 60.0f;

// A replay keeps its saves in a folder of its own, so playing a solution never touches the player's. The
// folder is locked before it gets its name, so a starting replay can tell a killed one's folder (lock free)
// from a running one's.
struct ScratchFolder {
    static constexpr const char* Prefix = "stepstone-replay-";
    std::filesystem::path path;
    std::unique_ptr<DataFolderLock> lock;
    ScratchFolder() {
        namespace fs = std::filesystem;
        std::random_device seed;
        const std::string name = Prefix + std::to_string(seed());
        path = fs::temp_directory_path() / name;
        const fs::path unnamed = fs::temp_directory_path() / ("." + name);
        std::error_code ec;
        if (fs::create_directory(unnamed, ec) &&
            DataFolderLock::Take(unnamed, lock) == DataFolderLock::Outcome::Held)
            fs::rename(unnamed, path, ec);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // What killed replays left behind.
    static void RemoveStale() {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (fs::directory_iterator it(fs::temp_directory_path(ec), ec), end; !ec && it != end;
             it.increment(ec)) {
            std::error_code entryError;
            if (!it->path().filename().string().starts_with(Prefix) || !it->is_directory(entryError))
                continue;
            std::unique_ptr<DataFolderLock> stale;
            if (DataFolderLock::Take(it->path(), stale) == DataFolderLock::Outcome::Held)
                fs::remove_all(it->path(), entryError);
        }
    }
};

std::filesystem::path AssetsFolder(const CommandLine& options) {
    return ResolveAssetsFolder(options.assetsDir, ExecutableFolder(), STEPSTONE_INSTALLED_ASSETS,
                               STEPSTONE_ASSET_DIR);
}

// Prints a failure on one line, prefixed with the program's name; returns the exit code.
int Fail(int code, const std::string& why) {
    std::fprintf(stderr, "stepstone: %s\n", why.c_str());
    return code;
}

// The help text, or why the command line was refused; the exit code.
int AnswerWithoutRunning(const ParseResult& parsed) {
    if (parsed.status == ParseStatus::Help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    std::fprintf(stderr, "%s\n", parsed.error.c_str());
    return 2;
}

// Options that cannot go together, and the input script they name; 0 when the run can start.
int CheckOptions(const CommandLine& options, InputScript& script) {
    std::string error;
    if (options.inputFile && !script.Load(*options.inputFile, &error)) return Fail(2, error);
    if (options.replay && options.scene)
        return Fail(2, "--replay starts from the boot scene and takes no --scene");
    return 0;
}

WorldConfig ConfigFor(const CommandLine& options, const std::optional<ScratchFolder>& scratch) {
    WorldConfig config;
    config.assetsFolder = AssetsFolder(options);
    config.dataFolder = scratch ? scratch->path : ResolveDataFolder(options.dataDir);
    config.version = STEPSTONE_VERSION;
    if (options.size) std::tie(config.screenWidth, config.screenHeight) = *options.size;
    return config;
}

// The game's classes, the online services and, with a window, sound and haptics.
void SetUpWorld(World& world, const CommandLine& options, const WorldConfig& config, const LogFile& logFile) {
    world.devKeys = options.devKeys;
    if (options.quiet)
        world.logSink = [](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error)
                std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        };
    // The log file holds every line, also the ones --quiet keeps off the terminal.
    world.logSink = [print = world.logSink, &logFile](LogLevel level, std::string_view line) {
        print(level, line);
        logFile.Write(line);
    };
    world.Log("stepstone " STEPSTONE_VERSION ": game data from " + config.assetsFolder.string());
    RegisterGameTypes(world.types);
    RegisterDemoTypes(world.types);
    const OnlineSetup online{ServicesFile(options.servicesFile, config.assetsFolder), config.assetsFolder,
                             config.dataFolder, STEPSTONE_VERSION,
                             [&world](std::string_view line) { world.LogError(line); }};
    const auto present = [&world](GamesScreen screen) { ShowGamesServiceScreen(world, screen); };
    std::string error;
    if (!OpenOnline(world.online, online, present, &error))
        world.LogError("stepstone: online services are off: " + error);
}

// Null when headless; *why says what is missing when a window was wanted and cannot open. Sound and
// haptics come with the window.
std::unique_ptr<GameWindow> OpenWindow(World& world, UILayer& ui, const CommandLine& options,
                                       const WorldConfig& config, std::string* why) {
    if (options.headless) return nullptr;
    std::unique_ptr<GameWindow> window = GameWindow::Open(world, ui, options.size, why);
    if (!window) return nullptr;
    const auto log = [&world](std::string_view line) { world.Log(line); };
    world.audio = OpenAudioOutput(config.assetsFolder / "sounds", log);
    world.haptics = OpenDeviceHaptics(log);
    return window;
}

// A failure that stops the game: on standard error and in the log, and in a message box when there is a
// window to show it over.
int FailToStart(World& world, GameWindow* window, const LogFile& log) {
    std::string message = world.LastError();
    if (!log.Path().empty()) {
        world.LogError("stepstone: the log is in " + log.Path().string());
        message += "\n\nThe log is in " + log.Path().string();
    }
    if (window) window->ShowError(message);
    return 1;
}

// Prints how the replay went; its exit code.
int ReplayResult(const LevelReplay& replay, ReplayStatus status) {
    const bool finished = status == ReplayStatus::Finished;
    std::fprintf(finished ? stdout : stderr, "stepstone: %s\n", replay.Outcome().c_str());
    return finished ? 0 : 1;
}

// One run of the game: what the start-up stages make, kept until the frame loop ends. Its members go in
// the reverse order of their making: the scratch folder outlives the world that writes into it.
struct App {
    CommandLine options;
    InputScript script;
    std::optional<ScratchFolder> scratch;
    std::unique_ptr<DataFolderLock> lock;
    WorldConfig config;
    LogFile log;
    std::optional<World> world;
    std::optional<UILayer> ui;
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<LevelReplay> replay;
    ReplayStatus replayStatus = ReplayStatus::Running;
    long headlessFrames = 0;
    int framesPerCall = 1;  // in the browser: the frames run per call of its loop
};

// Each start-up stage returns the exit code when the run ends there, nothing when it goes on.
using Stop = std::optional<int>;

// The options, their input script, and the answers that need no game (help, version, a refusal).
Stop ReadArguments(App& app, int argc, char** argv) {
    const std::vector<const char*> args(argv + 1, argv + argc);
    const ParseResult parsed = ParseCommandLine(args);
    if (parsed.status != ParseStatus::Ok) return AnswerWithoutRunning(parsed);
    app.options = parsed.options;
    if (app.options.version) {
        std::printf("stepstone %s\n", STEPSTONE_VERSION);
        return 0;
    }
    if (const int refused = CheckOptions(app.options, app.script)) return refused;
    return {};
}

// The folder the saves go to: a scratch one for a replay, else the player's, held by this game alone.
Stop TakeDataFolder(App& app) {
    const CommandLine& options = app.options;
    if (options.replay && !options.dataDir) {
        ScratchFolder::RemoveStale();
        app.scratch.emplace();
    }
    app.config = ConfigFor(options, app.scratch);
    if (std::string error; !EnsureFolder(app.config.dataFolder, &error)) return Fail(1, error);
    // One game per data folder: a second would write its own copy of the saves over the first one's.
    if (app.scratch) return {};
    std::string error;
    const DataFolderLock::Outcome taken = DataFolderLock::Take(app.config.dataFolder, app.lock, &error);
    if (taken == DataFolderLock::Outcome::Busy)
        return Fail(1, "another Stepstone is using " + app.config.dataFolder.string());
    if (taken == DataFolderLock::Outcome::Unavailable) std::fprintf(stderr, "stepstone: %s\n", error.c_str());
    return {};
}

// The log file, and the world writing into it.
void OpenWorld(App& app) {
    app.log = LogFile::Open(ResolveStateFolder() / "stepstone.log");
    World& world = app.world.emplace(app.config);
    SetUpWorld(world, app.options, app.config, app.log);
    app.ui.emplace(world).Install();
}

// A window, or none when the run is headless.
Stop ChooseWindow(App& app) {
    const CommandLine& options = app.options;
    std::string noWindow;
    app.window = OpenWindow(*app.world, *app.ui, options, app.config, &noWindow);
    if (!options.headless && !app.window) {
        app.world->LogError("stepstone: " + noWindow + " (--headless runs without a window)");
        return 1;
    }
    if (options.screenshot && (!app.window || !options.frames))
        return Fail(2, "--screenshot needs a window and --frames");
    return {};
}

// The first scene, and the solution a replay plays from it.
Stop LoadFirstScene(App& app) {
    const CommandLine& options = app.options;
    if (!app.world->LoadSceneNow(options.scene.value_or(kFirstScene)))
        return FailToStart(*app.world, app.window.get(), app.log);
    if (std::string error;
        options.replay && !(app.replay = OpenLevelReplay(*app.world, *options.replay, &error)))
        return Fail(2, error);
    if (app.replay && options.maxFrames) app.replay->LimitFrames(*options.maxFrames);
    return {};
}

// The window's frame loop as the options ask for it.
WindowRun WindowRunFor(App& app) {
    const CommandLine& options = app.options;
    WindowRun run;
    run.frames = options.frames;
    run.fixedFrameTime = options.frameTime;
    if (options.screenshot) run.screenshot = *options.screenshot;
    run.script = options.inputFile ? &app.script : nullptr;
    if (LevelReplay* replay = app.replay.get()) {
        // A solution plays the same in a window as headless: at a fixed frame time.
        run.fixedFrameTime = options.frameTime.value_or(kFrameTime);
        run.feed = [replay] { return replay->NextFrameInput(); };
        run.finished = [&app, replay] {
            return (app.replayStatus = replay->AfterFrame()) != ReplayStatus::Running;
        };
    }
    return run;
}

// The exit code once the loop has ended; `ran` is whether it ran as asked.
int Finish(App& app, bool ran) {
    World& world = *app.world;
    int code = ran ? 0 : 1;
    if (app.replay)
        code = ReplayResult(*app.replay, app.replayStatus);
    else
        world.Log("stepstone: stopped after " +
                  std::to_string(app.window ? app.window->FramesRun() : app.headlessFrames) + " frames");
    return world.Failed() ? FailToStart(world, app.window.get(), app.log) : code;
}

// Without a window: every frame at once, at the fixed frame time.
int RunHeadless(App& app) {
    const CommandLine& options = app.options;
    World& world = *app.world;
    HeadlessLoop loop(world, options.frameTime.value_or(kFrameTime),
                      options.inputFile ? &app.script : nullptr);
    if (app.replay) {
        FrameTimes inPlay;
        app.replayStatus = loop.Run(*app.replay, &inPlay);
        // The same line natively and in the page, whose `headless` replays publish it.
        if (const double median = inPlay.MedianSpanMean(); median > 0) {
            char line[128];
            std::snprintf(line, sizeof line,
                          "stepstone: %ld frames in play took %.4f ms each (median of %d-frame means)",
                          inPlay.Frames(), median * 1000, FrameTimes::SpanFrames);
            world.Log(line);
        }
    } else if (options.frames)
        loop.RunFrames(*options.frames);
    else
        while (!world.QuitRequested()) loop.RunFrame();
    app.headlessFrames = loop.FramesRun();
    return Finish(app, true);
}

#ifdef __EMSCRIPTEN__
// The browser calls this once per display frame (a fast replay plays several frames in it): the game is
// never in a loop of its own, so the page stays responsive and the game runs at full speed. The run's end
// tears the game down as main would.
void RunFrame(void* running) {
    App* app = static_cast<App*>(running);
    for (int i = 0; i < app->framesPerCall; ++i)
        if (!app->window->Frame()) {
            emscripten_cancel_main_loop();
            Finish(*app, app->window->RunOk());
            delete app;
            return;
        }
}

// The frames from the browser's loop; main returns at once and the game lives on in the page.
int RunLoop(std::unique_ptr<App> app) {
    if (!app->window) return RunHeadless(*app);
    WindowRun run = WindowRunFor(*app);
    if (LevelReplay* replay = app->replay.get(); replay && PageWantsTouchReplay())
        run.feed = [replay] { return TouchTheCanvas(replay->NextFrameInput()); };
    if (app->replay) run.drawEvery = app->framesPerCall = PageReplaySpeed();
    app->window->Start(std::move(run));
    emscripten_set_main_loop_arg(RunFrame, app.release(), 0, false);
    return 0;
}
#else
int RunLoop(std::unique_ptr<App> app) {
    if (!app->window) return RunHeadless(*app);
    const bool ran = app->window->Run(WindowRunFor(*app));
    return Finish(*app, ran);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    auto app = std::make_unique<App>();
    if (const Stop stop = ReadArguments(*app, argc, argv)) return *stop;
    if (const Stop stop = TakeDataFolder(*app)) return *stop;
    OpenWorld(*app);
    if (const Stop stop = ChooseWindow(*app)) return *stop;
    if (const Stop stop = LoadFirstScene(*app)) return *stop;
    return RunLoop(std::move(app));
}
