#include "platform/app/sdl/GameWindow.h"

#include <SDL.h>
#include <stb_image.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/app/headless/HeadlessLoop.h"
#include "platform/app/sdl/Controllers.h"
#include "platform/app/sdl/DisplayRefresh.h"
#include "platform/audio/Audio.h"
#include "platform/core/World.h"
#include "platform/input/InputScript.h"
#include "platform/render/gles/Renderer.h"
#include "platform/ui/imgui/UILayer.h"

namespace stepstone {
namespace {

constexpr int kDefaultFrameRate =
    60;  // when the game sets no target and vertical sync does not hold the loop
constexpr float kLongestFrame = 0.1f;  // a stall (dragging the window, waking up) counts as this much
constexpr int kRestingFrameRate = 10;  // a still menu, once the player has left it alone for a moment
constexpr double kRestAfter = 3.0;  // seconds without input before a still screen rests (past any transition)

// The window's choices in the preferences store.
constexpr const char* kVSyncKey = "VSync";
constexpr const char* kFullScreenKey = "FullScreen";
constexpr const char* kPauseKey = "PauseOnFocusLoss";
constexpr const char* kWidthKey = "WindowWidth";
constexpr const char* kHeightKey = "WindowHeight";

// SDL's own stand-ins for a display draw nowhere; they count as none unless asked for by name.
bool RealDisplay() {
    // Null until the video subsystem is initialised, so Open calls this only after
    // SDL_InitSubSystem succeeds.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER=offscreen the offscreen driver is accepted; if SDL settled on it by
    // itself, the answer is no and Open fails.
    return asked && std::strcmp(asked, driver) == 0;
}

// The runtime's key names: SDL's names with spaces as underscores ("Left_Shift", "F11", "Return").
std::string KeyName(SDL_Keycode key) {
    // SDL returns an empty string for a key without a name, and that is passed on unchanged.
    std::string name = SDL_GetKeyName(key);
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// The application icon, the same picture the desktop's menu shows; a missing file leaves SDL's default.
void SetIcon(SDL_Window* window, const std::filesystem::path& assets) {
    const std::filesystem::path file = assets / "icons" / "hicolor" / "64x64" / "apps" / "stepstone.png";
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!pixels) return;
    if (SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(pixels);
}

}  // namespace

struct GameWindow::State {
    World& world;
    UILayer& ui;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::optional<Controllers> controllers;  // while the controller subsystem is up
    std::array<SDL_FingerID, 10> fingers{};  // pointer id -> finger, for the fingers down
    std::array<bool, 10> fingerDown{};
    ScreenOrientation shape = ScreenOrientation::Portrait;
    bool minimised = false;
    bool restNext = false;  // minimised: the game sees one frame without focus before the loop sleeps
    bool focused = true;
    bool fullScreen = false;
    std::pair<int, int> windowedSize{0, 0};
    uint64_t lastInput = 0;
    bool rightDragging = false;  // the right button is held: mouse movement spreads a pinch
    int swapInterval = -1;
    int paceRefreshes = 0;   // in the browser: the display refreshes per frame last asked for
    DisplayRefresh display;  // in the browser: the display's rate, from the frames' starts
    long frames = 0;
    WindowRun run;  // the run going on, its frames so far, and whether it has gone as asked
    long ran = 0;
    bool runOk = true;
    uint64_t lastFrame = 0;

    State(World& w, UILayer& u) : world(w), ui(u) {}

    Vec2 ToScreen(float windowX, float windowY) const;
    void Handle(const SDL_Event& e);
    void PumpEvents();
    void FollowScreen();
    void Pace(uint64_t frameStart);
    void SetFocus(bool focus);
    void Keep();
};

// Sound pauses with the focus when the player asks for it; play pauses in the game, which sees the focus.
void GameWindow::State::SetFocus(bool focus) {
    focused = focus;
    world.input.SetFocus(focus);
    if (world.audio) world.audio->Suspend(!focus && world.desktop.pauseOnFocusLoss);
}

// Stores the desktop settings and the windowed size; the store writes only what changed.
void GameWindow::State::Keep() {
    if (!fullScreen && !minimised) SDL_GetWindowSize(window, &windowedSize.first, &windowedSize.second);
    Preferences& prefs = world.prefs;
    const auto keep = [&prefs](const char* key, int value) {
        if (!prefs.HasKey(key) || prefs.GetInt(key) != value) prefs.SetInt(key, value);
    };
    keep(kVSyncKey, world.desktop.vSync ? 1 : 0);
    keep(kFullScreenKey, world.desktop.fullScreen ? 1 : 0);
    keep(kPauseKey, world.desktop.pauseOnFocusLoss ? 1 : 0);
    keep(kWidthKey, windowedSize.first);
    keep(kHeightKey, windowedSize.second);
}

// Window coordinates start at the top left, screen coordinates at the bottom left, and the two may
// differ in scale on high-density displays. With a 450x800 window and a 900x1600 screen, the
// window point (100, 200) becomes (200, 1600 - 400) = (200, 1200). The max keeps a window of size
// zero from dividing by zero.
Vec2 GameWindow::State::ToScreen(float windowX, float windowY) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    const float sx = static_cast<float>(world.screen.width) / static_cast<float>(std::max(w, 1));
    const float sy = static_cast<float>(world.screen.height) / static_cast<float>(std::max(h, 1));
    return {windowX * sx, static_cast<float>(world.screen.height) - windowY * sy};
}

void GameWindow::State::Handle(const SDL_Event& e) {
    Input& input = world.input;
    if (e.type != SDL_WINDOWEVENT && e.type != SDL_SYSWMEVENT) lastInput = SDL_GetPerformanceCounter();
    if (controllers && controllers->Handle(e, input)) return;
    if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEMOTION ||
        e.type == SDL_MOUSEWHEEL || e.type == SDL_FINGERDOWN)
        input.SetControllerInUse(false);
    switch (e.type) {
        case SDL_QUIT:
            world.Quit();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // The right button held and dragged up or down is a two-finger pinch.
            if (e.button.button == SDL_BUTTON_RIGHT) {
                rightDragging = e.type == SDL_MOUSEBUTTONDOWN;
                const Vec2 at = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (rightDragging)
                    input.PinchDragBegin(at);
                else
                    input.PinchDragEnd();
                break;
            }
            if (e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                input.PointerDown(0,
                                  ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            else
                input.PointerUp(0, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (rightDragging)
                input.PinchDragMove(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            else
                input.PointerMove(0,
                                  ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            input.WheelPinch(ToScreen(static_cast<float>(x), static_cast<float>(y)), e.wheel.preciseY);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 1, h = 1;
            SDL_GetWindowSize(window, &w, &h);
            const Vec2 at =
                ToScreen(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
            int id = -1;
            for (int i = 0; i < 10; ++i)
                if (fingerDown[static_cast<std::size_t>(i)] &&
                    fingers[static_cast<std::size_t>(i)] == e.tfinger.fingerId)
                    id = i;
            if (e.type == SDL_FINGERDOWN && id < 0) {
                // The lowest free number, so the first finger down is the primary pointer.
                for (int i = 0; i < 10 && id < 0; ++i)
                    if (!fingerDown[static_cast<std::size_t>(i)]) id = i;
                if (id < 0) break;
                fingerDown[static_cast<std::size_t>(id)] = true;
                fingers[static_cast<std::size_t>(id)] = e.tfinger.fingerId;
                input.PointerDown(id, at);
            } else if (id >= 0 && e.type == SDL_FINGERMOTION) {
                input.PointerMove(id, at);
            } else if (id >= 0 && e.type == SDL_FINGERUP) {
                fingerDown[static_cast<std::size_t>(id)] = false;
                input.PointerUp(id, at);
            }
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11 ||
                (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0)) {
                world.desktop.fullScreen = !world.desktop.fullScreen;
                break;  // the window's own key: the game does not see it
            }
            input.KeyDown(KeyName(e.key.keysym.sym));
            break;
        case SDL_KEYUP:
            input.KeyUp(KeyName(e.key.keysym.sym));
            break;
        case SDL_TEXTINPUT:
            ui.AddTextInput(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                minimised = restNext = true;
                SetFocus(false);
            }
            if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_MAXIMIZED || e.window.event == SDL_WINDOWEVENT_EXPOSED)
                minimised = false;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetFocus(false);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetFocus(true);
            lastInput = SDL_GetPerformanceCounter();
            break;
        default:
            break;
    }
}

void GameWindow::State::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    // Minimised: block in the queue until something happens, rather than drawing frames nobody sees.
    if (std::exchange(restNext, false)) return;
#ifndef __EMSCRIPTEN__  // the browser stops calling a hidden page's frames by itself
    while (minimised && !world.QuitRequested() && SDL_WaitEvent(&e)) Handle(e);
#endif
}

// Keeps the world's screen size current and turns the window when the game asks for the other shape.
void GameWindow::State::FollowScreen() {
    if (world.desktop.fullScreen != fullScreen) {
        fullScreen = world.desktop.fullScreen;
        SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    if (world.screen.orientation != shape && !fullScreen) {
        shape = world.screen.orientation;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        const bool wantWide = shape != ScreenOrientation::Portrait;
        if ((w > h) != wantWide) SDL_SetWindowSize(window, h, w);
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    world.screen.width = w;
    world.screen.height = h;
    const int interval = world.desktop.vSync || world.time.vSyncCount > 0 ? 1 : 0;
    if (interval != swapInterval) {
        SDL_GL_SetSwapInterval(interval);
        swapInterval = interval;
        paceRefreshes = 0;  // in the browser that also set the loop's timing
    }
}

void GameWindow::State::Pace(uint64_t frameStart) {
    const uint64_t now = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const bool resting = world.time.restful && static_cast<double>(now - lastInput) / frequency > kRestAfter;
    const int rate = resting                          ? kRestingFrameRate
                     : world.time.targetFrameRate > 0 ? world.time.targetFrameRate
                                                      : kDefaultFrameRate;
#ifdef __EMSCRIPTEN__
    // The browser calls each frame at a display refresh: a lower rate lets refreshes pass by, since nothing
    // in a page may wait. How many depends on the display's own rate (60, 90, 120 a second, ...).
    // Frames run several to a call (a fast replay) show the display nothing.
    if (run.drawEvery <= 1) display.Frame(static_cast<double>(frameStart) / frequency, paceRefreshes);
    const int refreshes = display.RefreshesFor(rate);
    if (refreshes != paceRefreshes) {
        emscripten_set_main_loop_timing(EM_TIMING_RAF, refreshes);
        paceRefreshes = refreshes;
    }
#else
    const double spent = static_cast<double>(now - frameStart) / frequency;
    const double left = 1.0 / rate - spent;
    if (left > 0.001) SDL_Delay(static_cast<uint32_t>(left * 1000));
#endif
}

GameWindow::GameWindow(std::unique_ptr<State> state) : state_(std::move(state)) {
    // Without the subsystem (no joystick support) the keyboard and mouse still play.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) state_->controllers.emplace();
}

GameWindow::~GameWindow() {
    if (state_->window) state_->Keep();
    state_->renderer.reset();  // its GL objects go while the context still exists
    if (state_->context) SDL_GL_DeleteContext(state_->context);
    if (state_->window) SDL_DestroyWindow(state_->window);
    if (state_->controllers) {
        state_->controllers.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);  // only what the window took: haptics keep theirs
}

std::unique_ptr<GameWindow> GameWindow::Open(World& world, UILayer& ui,
                                             std::optional<std::pair<int, int>> size, std::string* why) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches come as fingers only
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Without a Wayland session go straight to X11, so a machine with no display at all says so quietly.
    if (!std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !RealDisplay()) {
        *why = "no display available";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Preferences& prefs = world.prefs;
    world.desktop.vSync = prefs.GetInt(kVSyncKey, 1) != 0;
    world.desktop.fullScreen = prefs.GetInt(kFullScreenKey, 0) != 0;
    world.desktop.pauseOnFocusLoss = prefs.GetInt(kPauseKey, 1) != 0;
    const std::pair<int, int> kept{prefs.GetInt(kWidthKey), prefs.GetInt(kHeightKey)};
    if (!size && kept.first >= 16 && kept.second >= 16) size = kept;  // the size the player left it at
    auto [width, height] = size.value_or(std::pair(450, 800));
    if (!size) {  // a portrait window that fits the display
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
            height = std::min(800, usable.h * 85 / 100);
            width = height * 9 / 16;
        }
    }
    auto state = std::make_unique<State>(world, ui);
    auto window = std::unique_ptr<GameWindow>(new GameWindow(std::move(state)));
    State& s = *window->state_;
    s.windowedSize = {prefs.GetInt(kWidthKey), prefs.GetInt(kHeightKey)};
    s.window = SDL_CreateWindow("Stepstone", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (s.window) SetIcon(s.window, world.resources.AssetsFolder());
    s.context = s.window ? SDL_GL_CreateContext(s.window) : nullptr;
    if (!s.context) {
        *why = std::string("no OpenGL ES 3 window (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(s.window, s.context);
    std::string error;
    s.renderer = Renderer::Create(world, &error);
    if (!s.renderer) {
        *why = "no usable OpenGL ES 3 (" + error + ")";
        return nullptr;
    }
    s.renderer->ConnectUI(ui);
#ifndef __EMSCRIPTEN__
    world.screen.quitAllowed = true;  // a browser page is closed by its tab, never by the game
#endif
    // The window turns when the game asks for the other orientation later; a size given by hand stands.
    s.shape = world.screen.orientation;
    SDL_StartTextInput();
    s.FollowScreen();
    return window;
}

long GameWindow::FramesRun() const {
    return state_->frames;
}

// Puts the click in SDL's own queue, so it takes the same path through Handle as a real one and
// takes effect at the next PumpEvents. Position is in screen coordinates, measured from the bottom
// left.
void GameWindow::QueueClick(float screenX, float screenY, bool down) {
    const State& s = *state_;
    int w = 1, h = 1;
    SDL_GetWindowSize(s.window, &w, &h);
    // The inverse of ToScreen: window pixels from the top-left.
    const float sx = static_cast<float>(w) / static_cast<float>(std::max(s.world.screen.width, 1));
    const float sy = static_cast<float>(h) / static_cast<float>(std::max(s.world.screen.height, 1));
    // Zeroed, so the mouse id is 0 and Handle does not mistake the click for one made from a
    // touch.
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(s.window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(screenX * sx);
    e.button.y = static_cast<int>((static_cast<float>(s.world.screen.height) - screenY) * sy);
    SDL_PushEvent(&e);
}

const Renderer& GameWindow::GetRenderer() const {
    return *state_->renderer;
}

void GameWindow::ShowError(const std::string& message) const {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Stepstone cannot go on", message.c_str(), state_->window);
}

bool GameWindow::Run(const WindowRun& run) {
    Start(run);
    while (Frame()) {
    }
    return RunOk();
}

void GameWindow::Start(WindowRun run) {
    State& s = *state_;
    s.run = std::move(run);
    s.ran = 0;
    s.runOk = true;
    s.lastFrame = SDL_GetPerformanceCounter();
}

bool GameWindow::RunOk() const {
    return state_->runOk;
}

bool GameWindow::Frame() {
    State& s = *state_;
    World& world = s.world;
    const WindowRun& run = s.run;
    if (world.QuitRequested() || (run.frames && s.ran >= *run.frames)) return false;
    const uint64_t start = SDL_GetPerformanceCounter();
    world.input.BeginFrame();
    if (run.script)
        ApplyInputEvents(world.input, run.script->EventsAt(static_cast<int>(world.time.frameCount + 1)));
    if (run.feed) ApplyInputEvents(world.input, run.feed());
    s.PumpEvents();
    s.FollowScreen();
    const uint64_t now = SDL_GetPerformanceCounter();
    const float real = static_cast<float>(static_cast<double>(now - s.lastFrame) /
                                          static_cast<double>(SDL_GetPerformanceFrequency()));
    s.lastFrame = now;
    world.Step(run.fixedFrameTime.value_or(std::clamp(real, 1e-4f, kLongestFrame)));
    ++s.frames;
    ++s.ran;
    const bool lastFrame = run.frames && s.ran == *run.frames;
    const bool draw = lastFrame || run.drawEvery <= 1 || s.ran % run.drawEvery == 0;
    if (draw) s.renderer->Render(world.screen.width, world.screen.height, s.ui.DrawData());
    if (lastFrame && run.onLastFrame) run.onLastFrame(*s.renderer, world.screen.width, world.screen.height);
    if (lastFrame && run.screenshot) {
        const FrameStats& stats = s.renderer->Stats();
        world.Log("renderer: " + std::to_string(stats.DrawCalls()) + " draw calls (" +
                  std::to_string(stats.sceneDrawCalls) + " scene, " + std::to_string(stats.uiDrawCalls) +
                  " UI) for " + std::to_string(stats.meshInstances) + " meshes");
        std::string error;
        if (!s.renderer->SaveScreenshot(*run.screenshot, world.screen.width, world.screen.height, &error)) {
            world.LogError("stepstone: " + error);
            s.runOk = false;
            return false;
        }
        world.Log("stepstone: screenshot written to " + run.screenshot->string());
    }
    if (draw) SDL_GL_SwapWindow(s.window);
    if (run.paced && !run.screenshot) s.Pace(start);
    world.time.restful = false;
    s.Keep();
    return !(run.finished && run.finished());
}

}  // namespace stepstone
