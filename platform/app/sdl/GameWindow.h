#pragma once
// The game in a desktop window: SDL2 opens it with an OpenGL ES 3 context, reports mouse, touch and keys
// into the world's input, and runs the frame loop the headless runner runs (input, then World::Step),
// followed by drawing. The window takes the portrait or landscape shape the world's screen asks for;
// F11 toggles full screen. While minimised the loop sleeps in the event queue instead of drawing.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/InputScript.h"

namespace stepstone {

class World;
class UILayer;
class Renderer;

struct WindowRun {
    std::optional<long> frames;                       // stop after this many frames
    std::optional<float> fixedFrameTime;              // step by this instead of the real frame time
    std::optional<std::filesystem::path> screenshot;  // written after the last frame
    const InputScript* script = nullptr;              // scripted input played on top of the real one
    std::function<std::vector<InputEvent>()> feed;    // more input, asked for before each frame
    std::function<bool()> finished;                   // asked after each frame; true ends the run
    bool paced = true;                                // hold each frame to the target frame rate
    int drawEvery = 1;  // draw one frame in this many (and the last): a fast replay in the page draws less
    // Sees the last frame before it goes to the screen (the back buffer is gone after the swap).
    std::function<void(const Renderer&, int width, int height)> onLastFrame;
};

class GameWindow {
  public:
    // Null, with *why set to one line, when there is no display or no OpenGL ES 3.
    static std::unique_ptr<GameWindow> Open(World& world, UILayer& ui,
                                            std::optional<std::pair<int, int>> size, std::string* why);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Runs until the world quits, the window closes or this run's frame count is reached; false when the
    // screenshot could not be written.
    bool Run(const WindowRun& run);
    // The same run with the loop outside (the browser's, one call per display frame): Start, then Frame
    // until it returns false; RunOk then says what Run would have returned.
    void Start(WindowRun run);
    bool Frame();
    bool RunOk() const;
    long FramesRun() const;  // over every Run
    // Queues a left-button press or release at a screen position (pixels, origin bottom-left) on the
    // window's own event queue, so the next Run handles it exactly as a click of the desktop's mouse.
    void QueueClick(float screenX, float screenY, bool down);
    const Renderer& GetRenderer() const;
    // Tells the player what stopped the game, in a box over the window, and waits for them to close it.
    void ShowError(const std::string& message) const;

  private:
    struct State;
    explicit GameWindow(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace stepstone
