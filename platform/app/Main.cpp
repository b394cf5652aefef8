// The `stepstone` executable: reads the command line, opens the world and runs the frame loop.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "platform/app/headless/HeadlessLoop.h"
#include "platform/app/sdl/GameWindow.h"
#include "platform/audio/Audio.h"
#include "platform/core/CommandLine.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Game.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/InputScript.h"
#include "platform/online/GamesServiceScreen.h"
#include "platform/online/Online.h"
#include "platform/ui/imgui/UILayer.h"

using namespace stepstone;

namespace {

constexpr const char* kFirstScene = "InitScene";
constexpr float kFrameTime = 1.0f / 60.0f;

// A replay keeps its saves in a folder of its own, so playing a solution never touches the player's.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::random_device seed;
        path = std::filesystem::temp_directory_path() / ("stepstone-replay-" + std::to_string(seed()));
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::filesystem::path AssetsFolder(const CommandLine& options) {
    if (options.assetsDir) return *options.assetsDir;
    if (const char* env = std::getenv("STEPSTONE_ASSETS"); env && *env) return env;
    return STEPSTONE_ASSET_DIR;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<const char*> args(argv + 1, argv + argc);
    const ParseResult parsed = ParseCommandLine(args);
    if (parsed.status == ParseStatus::Help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (parsed.status == ParseStatus::Error) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    const CommandLine& options = parsed.options;

    InputScript script;
    if (options.inputFile) {
        std::string error;
        if (!script.Load(*options.inputFile, &error)) {
            std::fprintf(stderr, "stepstone: %s\n", error.c_str());
            return 2;
        }
    }

    if (options.replay && options.scene) {
        std::fprintf(stderr, "stepstone: --replay starts from the boot scene and takes no --scene\n");
        return 2;
    }
    std::optional<ScratchFolder> scratch;
    if (options.replay && !options.dataDir) scratch.emplace();

    WorldConfig config;
    config.assetsFolder = AssetsFolder(options);
    config.dataFolder = scratch ? scratch->path : ResolveDataFolder(options.dataDir);
    if (options.size) std::tie(config.screenWidth, config.screenHeight) = *options.size;
    std::string error;
    if (!EnsureFolder(config.dataFolder, &error)) {
        std::fprintf(stderr, "stepstone: %s\n", error.c_str());
        return 1;
    }

    World world(config);
    world.devKeys = options.devKeys;
    if (options.quiet)
        world.logSink = [](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error)
                std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        };
    RegisterGameTypes(world.types);
    RegisterDemoTypes(world.types);
    const OnlineSetup online{ServicesFile(options.servicesFile, config.assetsFolder), config.assetsFolder,
                             config.dataFolder, STEPSTONE_VERSION};
    const auto present = [&world](GamesScreen screen) { ShowGamesServiceScreen(world, screen); };
    if (!OpenOnline(world.online, online, present, &error))
        world.LogError("stepstone: online services are off: " + error);
    if (!options.headless) {
        const auto log = [&world](std::string_view line) { world.Log(line); };
        world.audio = OpenAudioOutput(config.assetsFolder / "sounds", log);
        world.haptics = OpenDeviceHaptics(log);
    }

    UILayer ui(world);
    ui.Install();
    std::unique_ptr<GameWindow> window;
    if (!options.headless) {
        std::string why;
        window = GameWindow::Open(world, ui, options.size, &why);
        if (!window) world.Log("stepstone: " + why + "; running headless");
    }
    if (options.screenshot && (!window || !options.frames)) {
        std::fprintf(stderr, "stepstone: --screenshot needs a window and --frames\n");
        return 2;
    }
    if (!world.LoadSceneNow(options.scene.value_or(kFirstScene))) return 1;

    std::unique_ptr<LevelReplay> replay;
    if (options.replay) {
        replay = OpenLevelReplay(world, *options.replay, &error);
        if (!replay) {
            std::fprintf(stderr, "stepstone: %s\n", error.c_str());
            return 2;
        }
    }
    // Prints how the replay went; its exit code.
    const auto replayResult = [&replay](ReplayStatus status) {
        const bool finished = status == ReplayStatus::Finished;
        std::fprintf(finished ? stdout : stderr, "stepstone: %s\n", replay->Outcome().c_str());
        return finished ? 0 : 1;
    };

    if (window) {
        WindowRun run;
        run.frames = options.frames;
        run.fixedFrameTime = options.frameTime;
        if (options.screenshot) run.screenshot = *options.screenshot;
        run.script = options.inputFile ? &script : nullptr;
        ReplayStatus status = ReplayStatus::Running;
        if (replay) {
            // A solution plays the same in a window as headless: at a fixed frame time.
            run.fixedFrameTime = options.frameTime.value_or(kFrameTime);
            run.feed = [&replay] { return replay->NextFrameInput(); };
            run.finished = [&] { return (status = replay->AfterFrame()) != ReplayStatus::Running; };
        }
        const bool ok = window->Run(run);
        if (replay) return replayResult(status);
        world.Log("stepstone: stopped after " + std::to_string(window->FramesRun()) + " frames");
        return ok ? 0 : 1;
    }
    HeadlessLoop loop(world, options.frameTime.value_or(kFrameTime), options.inputFile ? &script : nullptr);
    if (replay) {
        return replayResult(loop.Run(*replay));
    }
    if (options.frames)
        loop.RunFrames(*options.frames);
    else
        while (!world.QuitRequested()) loop.RunFrame();
    world.Log("stepstone: stopped after " + std::to_string(loop.FramesRun()) + " frames");
    return 0;
}
