#pragma once
// Draws the UI controls of platform/UI.h with Dear ImGui and turns taps on them into presses.
//
// The layer runs inside World::Step (as the world's interface pass), fed from the world's own input, so
// it behaves the same under the window and under the headless loop. Changes it makes to controls are
// applied after the ImGui frame is built, so a handler that hides panels or loads a scene never pulls
// the hierarchy from under the walk. The pixels come from a renderer, which draws `DrawData()`.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct ImDrawData;
struct ImGuiContext;

namespace stepstone {

class StringTable;
class World;
class SceneObject;
struct ScreenRect;

class UILayer {
  public:
    explicit UILayer(World& world);
    ~UILayer();
    UILayer(const UILayer&) = delete;
    UILayer& operator=(const UILayer&) = delete;

    // Builds this frame's controls; installed as World::interfacePass by Install().
    void RunFrame();
    void Install();

    // Typed text (UTF-8) for the focused input field, reported by a windowed backend between frames.
    void AddTextInput(std::string_view utf8);

    // Valid after RunFrame until the next one; null before the first frame.
    ImDrawData* DrawData() const;
    // The font atlas as RGBA pixels, and the texture the renderer made of it.
    void FontPixels(unsigned char** pixels, int* width, int* height);
    void SetFontTexture(std::uintptr_t texture);
    // Finds the texture a camera renders into, for images showing it; 0 when there is none.
    std::function<std::uintptr_t(std::string_view renderTarget)> textureLookup;

    // Which font file was found (empty when ImGui's built-in font is used).
    const std::string& FontFile() const { return fontFile_; }

    // One block of text as the last frame drew it, in screen pixels: what it asked for and what it got
    // once shrunk to its room.
    struct DrawnText {
        std::string text;
        float wantedPixels = 0, pixels = 0;
        float roomWidth = 0, roomHeight = 0;
        float width = 0, height = 0;
    };
    const std::vector<DrawnText>& DrawnTexts() const { return text_.drawn; }

    // What drawing text needs beyond the control: the tables, the player's text size, the characters
    // already reported missing from the font.
    struct TextPass {
        const StringTable* strings = nullptr;
        float textScale = 1;
        std::set<unsigned> reported;
        std::function<void(unsigned character, const std::string& text)> report;
        std::vector<DrawnText> drawn;
    };

  private:
    struct Frame;
    void Feed();
    void DrawTree(SceneObject& object, Frame& frame, const ScreenRect& parentRect);
    void DrawControls(SceneObject& object, const ScreenRect& r, Frame& frame);
    void MarkControlPaths();
    bool OnControlPath(const SceneObject* object) const;

    World& world_;
    ImGuiContext* context_ = nullptr;
    std::string fontFile_;
    TextPass text_;
    std::string pendingText_;
    bool installed_ = false;
    std::uint64_t mark_ = 0;  // this frame's mark on its controls' objects and their ancestors
};

}  // namespace stepstone
