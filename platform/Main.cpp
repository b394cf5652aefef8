// The `stepstone` executable: reads the command line, opens the world and runs the frame loop.

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/DataFolder.h"
#include "platform/Game.h"
#include "platform/GamesServiceScreen.h"
#include "platform/InputScript.h"
#include "platform/Online.h"
#include "platform/World.h"
#include "platform/headless/HeadlessLoop.h"
#include "platform/imgui/UILayer.h"
#include "platform/sdl/GameWindow.h"

using namespace stepstone;

namespace {

constexpr const char* kFirstScene = "InitScene";

// The command line wins over the environment variable, which wins over the folder fixed at build
// time. A variable that is set but empty counts as unset.
std::filesystem::path AssetsFolder(const CommandLine& options) {
    if (options.assetsDir) return *options.assetsDir;
    if (const char* env = std::getenv("STEPSTONE_ASSETS"); env && *env) return env;
    return STEPSTONE_ASSET_DIR;
}

}  // namespace

// Exit codes: 0 for help or a normal end, 2 for a command line or input script that can't be used,
// 1 when the data folder, first scene or window run fails.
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

    // Declared at this level because the frame loops receive a pointer to it, and loaded before
    // the world opens so a bad script stops the program early.
    InputScript script;
    if (options.inputFile) {
        std::string error;
        if (!script.Load(*options.inputFile, &error)) {
            std::fprintf(stderr, "stepstone: %s\n", error.c_str());
            return 2;
        }
    }

    WorldConfig config;
    config.assetsFolder = AssetsFolder(options);
    config.dataFolder = ResolveDataFolder(options.dataDir);
    if (options.size) std::tie(config.screenWidth, config.screenHeight) = *options.size;
    std::string error;
    if (!EnsureFolder(config.dataFolder, &error)) {
        std::fprintf(stderr, "stepstone: %s\n", error.c_str());
        return 1;
    }

    World world(config);
    if (options.quiet)
        world.logSink = [](LogLevel level, std::string_view line) {
            // A string_view need not end in a null character, so the length is passed as the
            // precision.
            if (level == LogLevel::Error) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        };
    // Must come before the first scene is loaded, since scenes are built from registered component
    // classes.
    RegisterGameTypes(world.types);
    const OnlineSetup online{ServicesFile(options.servicesFile, config.assetsFolder), config.assetsFolder,
                             config.dataFolder, STEPSTONE_VERSION};
    const auto present = [&world](GamesScreen screen) { ShowGamesServiceScreen(world, screen); };
    // A failure here is logged and the game carries on without online services.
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
        // A window that can't be opened is not fatal. From here on the code tests the window, not
        // the headless option.
        window = GameWindow::Open(world, ui, options.size, &why);
        if (!window) world.Log("stepstone: " + why + "; running headless");
    }
    // Checked after opening the window, so a screenshot run also ends here when the window failed
    // to open.
    if (options.screenshot && (!window || !options.frames)) {
        std::fprintf(stderr, "stepstone: --screenshot needs a window and --frames\n");
        return 2;
    }
    if (!world.LoadSceneNow(options.scene.value_or(kFirstScene))) return 1;

    if (window) {
        WindowRun run;
        run.frames = options.frames;
        run.fixedFrameTime = options.frameTime;
        if (options.screenshot) run.screenshot = *options.screenshot;
        run.script = options.inputFile ? &script : nullptr;
        const bool ok = window->Run(run);
        world.Log("stepstone: stopped after " + std::to_string(window->FramesRun()) + " frames");
        return ok ? 0 : 1;
    }
    // Frames last 1/60 second unless the command line sets another length.
    HeadlessLoop loop(world, options.frameTime.value_or(1.0f / 60.0f), options.inputFile ? &script : nullptr);
    // Without a frame count the loop runs until something asks the world to quit.
    if (options.frames) loop.RunFrames(*options.frames);
    else
        while (!world.QuitRequested()) loop.RunFrame();
    world.Log("stepstone: stopped after " + std::to_string(loop.FramesRun()) + " frames");
    return 0;
}
