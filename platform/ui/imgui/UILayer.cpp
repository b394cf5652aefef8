#include "platform/ui/imgui/UILayer.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>
#include <imgui/imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/UI.h"

namespace stepstone {
namespace {

// The font is built at this size and scaled per control, which keeps text crisp on large controls.
constexpr float kFontPixels = 48;

// The keys an input field understands, by the runtime's key names.
struct KeyName {
    ImGuiKey key;
    const char* name;
};
// A key's position in this table decides its slot: entry i is used as i + 1, so Tab is 1 and
// Escape is 9. The constructor writes these slots into KeyMap and Feed fills KeysDown by the same
// rule, so the two must change together.
constexpr KeyName kKeys[] = {
    {ImGuiKey_Tab, "Tab"},
    {ImGuiKey_LeftArrow, "Left"},
    {ImGuiKey_RightArrow, "Right"},
    {ImGuiKey_Home, "Home"},
    {ImGuiKey_End, "End"},
    {ImGuiKey_Delete, "Delete"},
    {ImGuiKey_Backspace, "Backspace"},
    {ImGuiKey_Enter, "Return"},
    {ImGuiKey_Escape, "Escape"},
};

// Latin with its Extended-A and -B blocks, Greek, Cyrillic and the general punctuation (dashes,
// typographic quotes, the ellipsis); a zero ends the list.
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2010, 0x205E, 0};

#ifndef __EMSCRIPTEN__
// The families asked of fontconfig, in order; each covers the scripts of the string tables.
constexpr const char* kFontFamilies[] = {"DejaVu Sans", "Noto Sans", "Liberation Sans"};

// A family's file through fontconfig, only when fontconfig's best match really is that family.
std::string FontconfigFile(FcConfig* config, const char* family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pattern) return {};
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string file;
    FcChar8* matchedFamily = nullptr;
    FcChar8* matchedFile = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &matchedFile) == FcResultMatch &&
        std::string_view(reinterpret_cast<const char*>(matchedFamily)) == family)
        file = reinterpret_cast<const char*>(matchedFile);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

#endif

// DejaVu Sans from the system's font folders (the XDG data folders, with their standard default), for
// a system whose fontconfig knows none of the families.
std::string DejaVuByPath() {
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::stringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
    for (std::string dir; std::getline(list, dir, ':');) {
        const auto file = std::filesystem::path(dir) / "fonts/truetype/dejavu/DejaVuSans.ttf";
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return file.string();
    }
    return {};
}

// The browser has no fontconfig: its page preloads DejaVu Sans at the path.
std::string FindFont() {
#ifndef __EMSCRIPTEN__
    if (FcConfig* config = FcInitLoadConfigAndFonts()) {
        std::string file;
        for (const char* family : kFontFamilies)
            if (file.empty()) file = FontconfigFile(config, family);
        FcConfigDestroy(config);
        if (!file.empty()) return file;
    }
#endif
    return DejaVuByPath();
}

// alphaScale touches only the alpha, which is how a disabled button is faded to half. The
// conversion clamps each channel to 0..1.
ImU32 ToImColor(Color c, float alphaScale = 1) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alphaScale));
}

// A factor above 1 brightens and is capped per channel: 0.95 * 1.12 would be 1.064 and becomes 1.
// Alpha is kept.
Color Shade(Color c, float factor) {
    return {std::min(1.0f, c.r * factor), std::min(1.0f, c.g * factor), std::min(1.0f, c.b * factor), c.a};
}

void SetGameStyle(ImGuiStyle& style) {
    // With no padding and no border, a control may reach the very edge of its panel's window
    // without being clipped there.
    style.WindowPadding = ImVec2(0, 0);
    style.WindowBorderSize = 0;
    style.FrameRounding = 12;
    style.GrabRounding = 12;
    style.PopupRounding = 12;
    style.ItemSpacing = ImVec2(0, 0);
    ImVec4* colors = style.Colors;
    colors[ImGuiCol_FrameBg] = ImVec4(0.85f, 0.87f, 0.9f, 1);
    colors[ImGuiCol_FrameBgHovered] = ImVec4(0.9f, 0.92f, 0.95f, 1);
    colors[ImGuiCol_FrameBgActive] = ImVec4(0.95f, 0.96f, 0.98f, 1);
    colors[ImGuiCol_Text] = ImVec4(0.1f, 0.12f, 0.16f, 1);
    colors[ImGuiCol_PopupBg] = ImVec4(0.95f, 0.96f, 0.98f, 1);
    colors[ImGuiCol_Header] = ImVec4(0.18f, 0.42f, 0.72f, 0.6f);
    colors[ImGuiCol_HeaderHovered] = ImVec4(0.18f, 0.42f, 0.72f, 0.8f);
}

}  // namespace

// What one frame's walk collects.
struct UILayer::Frame {
    // ImGui's display height in pixels, from which y positions are flipped.
    float screenHeight = 0;
    // Pixels per design unit; font sizes, corner radii and outlines are multiplied by it.
    float scale = 1;
    // They run in the order the walk queued them. Each holds a Ref and tests it first, because an
    // earlier change may have destroyed the control that a later one is meant for.
    std::vector<std::function<void()>> changes;  // applied once the ImGui frame is complete
};

UILayer::UILayer(World& world) : world_(world) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside the game
    io.LogFilename = nullptr;
    for (int i = 0; i < static_cast<int>(std::size(kKeys)); ++i) io.KeyMap[kKeys[i].key] = i + 1;
    fontFile_ = FindFont();
    if (fontFile_.empty() ||
        !io.Fonts->AddFontFromFileTTF(fontFile_.c_str(), kFontPixels, nullptr, kGlyphRanges)) {
        world_.LogError(
            fontFile_.empty()
                ? "no UI font: neither fontconfig (DejaVu Sans, Noto Sans, Liberation Sans) nor the "
                  "DejaVu path has one; texts are drawn in the built-in font, ASCII only"
                : "UI font " + fontFile_ +
                      " could not be read; texts are drawn in the built-in "
                      "font, ASCII only");
        fontFile_.clear();
        ImFontConfig config;
        config.SizePixels = kFontPixels;
        io.Fonts->AddFontDefault(&config);
    }
    // Layout needs the glyphs' metrics only; the colour copy of the atlas is made when a renderer asks
    // for it (FontPixels), so a headless run never fills it.
    io.Fonts->Build();
    text_.report = [this](unsigned character, const std::string& text) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", character);
        world_.LogError(std::string("the UI font has no ") + code + ", met in \"" + text +
                        "\"; it draws as a box");
    };
    SetGameStyle(ImGui::GetStyle());
    ImGui::SetCurrentContext(previous ? previous : context_);
}

UILayer::~UILayer() {
    // The installed pass captures this layer's address, so it has to go before the layer does. A
    // layer that was never installed leaves the world's pass alone.
    if (installed_) world_.interfacePass = nullptr;  // the world may outlive the layer
    ImGui::DestroyContext(context_);
}

void UILayer::Install() {
    installed_ = true;
    world_.interfacePass = [this] { RunFrame(); };
}

// Text gathers here in order of arrival until the next Feed hands it over in one piece.
void UILayer::AddTextInput(std::string_view utf8) {
    pendingText_.append(utf8);
}

// The result points into memory owned by the context, so it must not be used after the layer is
// destroyed. This call leaves the layer's context current.
ImDrawData* UILayer::DrawData() const {
    ImGui::SetCurrentContext(context_);
    ImDrawData* data = ImGui::GetDrawData();
    return data && data->Valid ? data : nullptr;
}

// The pixels belong to the font atlas; the caller uploads them and must not free them.
void UILayer::FontPixels(unsigned char** pixels, int* width, int* height) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(pixels, width, height);
}

// ImGui copies the id into draw commands while a frame is being built, so it must be set before
// the RunFrame whose data will be drawn with it.
void UILayer::SetFontTexture(std::uintptr_t texture) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(texture));
}

// Expects the layer's context to be current and must run before NewFrame, which reads these
// values.
void UILayer::Feed() {
    ImGuiIO& io = ImGui::GetIO();
    const Screen& screen = world_.screen;
    const Input& input = world_.input;
    io.DisplaySize =
        ImVec2(static_cast<float>(std::max(screen.width, 1)), static_cast<float>(std::max(screen.height, 1)));
    // ImGui insists on a positive time step after its first frame, so a step of zero is raised to
    // a tenth of a millisecond.
    io.DeltaTime = std::max(world_.time.unscaledDeltaTime, 1e-4f);
    const Vec2 mouse = input.MousePosition();
    // The input's y grows upwards: on a display 1080 high, a pointer at y 1000 is 80 pixels from
    // the top.
    io.MousePos = ImVec2(mouse.x, io.DisplaySize.y - mouse.y);
    // A tap that went down and up between two frames still counts as held for this one.
    io.MouseDown[0] = input.GetMouseButton(0) || input.GetMouseButtonDown(0);
    for (int i = 0; i < static_cast<int>(std::size(kKeys)); ++i)
        io.KeysDown[i + 1] = input.GetKey(kKeys[i].name);
    // ImGui puts the characters in its own queue, so the buffer can be emptied straight away.
    if (!pendingText_.empty()) io.AddInputCharactersUTF8(pendingText_.c_str());
    pendingText_.clear();
}

void UILayer::RunFrame() {
    ImGui::SetCurrentContext(context_);
    Feed();
    ImGui::NewFrame();
    text_.strings = &world_.strings;
    text_.textScale = world_.screen.textScale;
    text_.drawn.clear();
    Frame frame;
    frame.screenHeight = ImGui::GetIO().DisplaySize.y;
    frame.scale = UIScale(world_.screen);

    constexpr ImGuiWindowFlags kScreenFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                              ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                              ImGuiWindowFlags_NoBringToFrontOnFocus |
                                              ImGuiWindowFlags_NoScrollWithMouse;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("##screen", nullptr, kScreenFlags);
    const ImGuiWindow* screenWindow = ImGui::GetCurrentWindow();
    ImGui::BringWindowToDisplayBack(ImGui::GetCurrentWindow());
    MarkControlPaths();
    const ScreenRect wholeScreen{0, 0, static_cast<float>(world_.screen.width),
                                 static_cast<float>(world_.screen.height)};
    for (SceneObject* root : world_.RootObjects())
        if (OnControlPath(root)) DrawTree(*root, frame, wholeScreen);
    ImGui::End();
    // The walk has just restacked the panels over everything, an open drop-down list among it; the list
    // goes back on top, or it stays hidden under its own panel and the next tap only closes it.
    for (const ImGuiPopupData& popup : GImGui->OpenPopupStack)
        if (popup.Window) ImGui::BringWindowToDisplayFront(popup.Window);

    // This frame's hover only: a finger that lifts off one control lands elsewhere the next frame.
    const ImGuiWindow* hovered = GImGui->HoveredWindow;
    const bool overUI =
        GImGui->HoveredId != 0 || ImGui::IsAnyItemActive() || (hovered && hovered != screenWindow);
    ImGui::Render();
    world_.input.SetPointerOverUI(overUI);
    for (const auto& change : frame.changes) change();
}

namespace {

// The HUD's pictures, drawn in a square of `side` pixels from its top left corner `at`. An unknown name
// draws nothing.
void DrawIcon(ImDrawList& draw, std::string_view icon, ImVec2 at, float side, ImU32 colour) {
    const float thick = std::max(1.5f, side * 0.12f);
    const ImVec2 centre(at.x + side / 2, at.y + side / 2);
    if (icon == "pause") {
        const float bar = side * 0.28f;
        draw.AddRectFilled(ImVec2(at.x + side * 0.14f, at.y), ImVec2(at.x + side * 0.14f + bar, at.y + side),
                           colour, bar * 0.3f);
        draw.AddRectFilled(ImVec2(at.x + side * 0.86f - bar, at.y), ImVec2(at.x + side * 0.86f, at.y + side),
                           colour, bar * 0.3f);
    } else if (icon == "settings") {
        constexpr int teeth = 8;
        for (int t = 0; t < teeth; ++t) {
            const float a = static_cast<float>(t) * 2 * kPi / teeth;
            const ImVec2 dir(std::cos(a), std::sin(a));
            draw.AddLine(ImVec2(centre.x + dir.x * side * 0.3f, centre.y + dir.y * side * 0.3f),
                         ImVec2(centre.x + dir.x * side * 0.5f, centre.y + dir.y * side * 0.5f), colour,
                         thick * 1.4f);
        }
        draw.AddCircle(centre, side * 0.3f, colour, 0, thick * 1.3f);
    } else if (icon == "closeup") {  // a magnifier: the view goes close to the character
        const float r = side * 0.3f;
        const ImVec2 lens(at.x + side * 0.4f, at.y + side * 0.4f);
        draw.AddCircle(lens, r, colour, 0, thick);
        draw.AddLine(ImVec2(lens.x + r * 0.7f, lens.y + r * 0.7f), ImVec2(at.x + side, at.y + side), colour,
                     thick * 1.5f);
    } else if (icon == "overview") {  // four blocks: the view takes in the whole level
        const float cell = side * 0.42f, gap = side - 2 * cell;
        for (int i = 0; i < 4; ++i) {
            const ImVec2 from(at.x + static_cast<float>(i % 2) * (cell + gap),
                              at.y + static_cast<float>(i / 2) * (cell + gap));
            draw.AddRectFilled(from, ImVec2(from.x + cell, from.y + cell), colour, cell * 0.2f);
        }
    } else if (icon == "turnleft" || icon == "turnright") {  // an open circle with an arrowhead at its end
        const float r = side * 0.38f, way = icon == "turnright" ? 1.0f : -1.0f;
        // Screen y points down: from the top, the arc runs clockwise for a right turn.
        const float start = -kPi / 2 + way * 0.35f, end = start + way * 1.6f * kPi;
        draw.PathArcTo(centre, r, std::min(start, end), std::max(start, end), 24);
        draw.PathStroke(colour, 0, thick);
        const ImVec2 tip(centre.x + std::cos(end) * r, centre.y + std::sin(end) * r);
        const ImVec2 along(-std::sin(end) * way, std::cos(end) * way);  // the arc's direction at its end
        const ImVec2 out(std::cos(end), std::sin(end));
        const float head = side * 0.22f;
        draw.AddTriangleFilled(ImVec2(tip.x + along.x * head, tip.y + along.y * head),
                               ImVec2(tip.x + out.x * head * 0.8f, tip.y + out.y * head * 0.8f),
                               ImVec2(tip.x - out.x * head * 0.8f, tip.y - out.y * head * 0.8f), colour);
    }
}

}  // namespace

// A subtree without controls draws nothing and takes no taps, however large it is (a level's blocks), so
// the walk keeps to the objects carrying controls and their ancestors, in the same hierarchy order.
void UILayer::MarkControlPaths() {
    // One count for every layer, so two layers on one world never take each other's marks for their own.
    static std::uint64_t lastMark = 0;
    // A new number makes the marks of earlier frames stale at once, so nothing has to be cleared.
    mark_ = ++lastMark;
    for (const Component* control : world_.UIControls())
        for (const SceneObject* o = &control->Owner(); o && o->passMark != mark_; o = o->Parent())
            o->passMark = mark_;
}

// Meaningful only after MarkControlPaths has run for the current frame.
bool UILayer::OnControlPath(const SceneObject* object) const {
    return object->passMark == mark_;
}

void UILayer::DrawTree(SceneObject& object, Frame& frame, const ScreenRect& parentRect) {
    if (!object.ActiveInHierarchy() || object.IsDestroyPending()) return;
    const ScreenRect r = ScreenRectIn(object, parentRect);
    // A rectangle no screen could hold (a layout of extreme sizes or pivots) draws nothing, nor does
    // anything inside it: ImGui is only ever handed finite sizes and roundings.
    constexpr float reach = 1e7f;
    const auto within = [](float v, float low, float high) { return v >= low && v <= high; };
    if (!within(r.x, -reach, reach) || !within(r.y, -reach, reach) || !within(r.width, 0, reach) ||
        !within(r.height, 0, reach))
        return;
    const Panel* panel = object.GetComponent<Panel>();
    const bool ownWindow = panel && panel->IsEnabled();
    if (ownWindow) {
        ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoScrollWithMouse;
        if (!panel->blocksInput) flags |= ImGuiWindowFlags_NoInputs;
        ImGui::SetNextWindowPos(ImVec2(r.x, frame.screenHeight - (r.y + r.height)));
        ImGui::SetNextWindowSize(ImVec2(r.width, r.height));
        ImGui::Begin(("##" + object.PathFrom()).c_str(), nullptr, flags);
        // Panels stack in hierarchy order, whatever was tapped last.
        ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
        const float radius =
            std::max(0.0f, std::min(panel->cornerRadius * frame.scale, std::min(r.width, r.height) / 2));
        const ImVec2 min = ImGui::GetWindowPos();
        ImGui::GetWindowDrawList()->AddRectFilled(min, ImVec2(min.x + r.width, min.y + r.height),
                                                  ToImColor(panel->color), radius);
    }
    DrawControls(object, r, frame);
    const std::vector<SceneObject*> children = object.Children();
    for (SceneObject* child : children)
        if (OnControlPath(child)) DrawTree(*child, frame, r);
    if (ownWindow) ImGui::End();
}

namespace {

using Changes = std::vector<std::function<void()>>;

// Where one object's controls draw this frame, in ImGui's top-down screen pixels.

struct ControlBox {
    ImVec2 min, max, size;
    float scale = 1;  // the UI's pixels per reference unit
    ImDrawList* draw = nullptr;
    ImFont* font = nullptr;
    UILayer::TextPass* text = nullptr;
};

ControlBox BoxFor(const ScreenRect& r, float screenHeight, float scale, UILayer::TextPass& text) {
    return {ImVec2(r.x, screenHeight - (r.y + r.height)),
            ImVec2(r.x + r.width, screenHeight - r.y),
            ImVec2(std::max(r.width, 1.0f), std::max(r.height, 1.0f)),
            scale,
            ImGui::GetWindowDrawList(),
            ImGui::GetFont(),
            &text};
}

// Text sizes come from data; below a pixel ImGui has nothing sensible to lay out.
void ScaleFontTo(const ControlBox& box, float fontSize) {
    ImGui::SetWindowFontScale(std::max(1.0f, fontSize * box.scale * box.text->textScale) / kFontPixels);
}

// Characters the font lacks are told once each, with the text they were met in.
void ReportMissingGlyphs(const ControlBox& box, const std::string& text) {
    for (const char* at = text.c_str(); *at;) {
        unsigned c = 0;
        const int length = ImTextCharFromUtf8(&c, at, nullptr);
        if (length <= 0) break;
        at += length;
        if (c == '\n' || box.font->FindGlyphNoFallback(static_cast<ImWchar>(c))) continue;
        if (box.text->reported.insert(c).second) box.text->report(c, text);
    }
}

// More text than any screen shows (a remote notice may be megabytes) is cut here, so a frame's layout costs
// what the screen can hold, not what the text holds.
constexpr std::size_t kMaxShownText = 4096;

std::string_view ShownPart(std::string_view text) {
    if (text.size() <= kMaxShownText) return text;
    std::size_t end = kMaxShownText;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // whole characters only
    return text.substr(0, end);
}

// A block of text keeps this share of a line clear above and below it, so a text shrunk to its room's
// height never touches the edges of the band or face it is written on.
constexpr float kLineMargin = 0.12f;

// Lines of text centred vertically between `from` and `to`, each aligned across it. A reference is
// looked up in the chosen language; text too large for its room shrinks until it fits.
struct Rim {
    float width = 0;  // screen pixels
    ImU32 colour = 0;
};

void DrawTextBlock(const ControlBox& box, const std::string& source, float fontSize, ImVec2 from, ImVec2 to,
                   ImU32 colour, TextAlignment alignment, Rim rim = {}) {
    const std::string resolved = box.text->strings->Resolve(source);
    const std::string text(ShownPart(resolved));
    ReportMissingGlyphs(box, text);
    const float wanted = std::max(1.0f, fontSize * box.scale * box.text->textScale);
    std::vector<std::string> lines;
    std::stringstream split(text);
    for (std::string line; std::getline(split, line);) lines.push_back(line);
    float widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, box.font->CalcTextSizeA(wanted, FLT_MAX, 0, line.c_str()).x);
    const ImVec2 room(std::max(1.0f, to.x - from.x), std::max(1.0f, to.y - from.y));
    const float lineCount = static_cast<float>(std::max<std::size_t>(lines.size(), 1));
    const float fit =
        std::min({1.0f, room.x / std::max(widest, 1.0f), room.y / (wanted * (lineCount + 2 * kLineMargin))});
    const float pixels = std::max(1.0f, wanted * fit);
    const float blockHeight = pixels * lineCount;
    float y = (from.y + to.y - blockHeight) / 2;
    for (const std::string& line : lines) {
        const ImVec2 extent = box.font->CalcTextSizeA(pixels, FLT_MAX, 0, line.c_str());
        float x = from.x;
        if (alignment == TextAlignment::Center) x = (from.x + to.x - extent.x) / 2;
        if (alignment == TextAlignment::Right) x = to.x - extent.x;
        // The rim is the line drawn in its colour a rim's width away in eight directions, under the line.
        const float rimWidth = std::min(rim.width, pixels / 4);
        if (rimWidth > 0)
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (dx != 0 || dy != 0)
                        box.draw->AddText(box.font, pixels, ImVec2(x + dx * rimWidth, y + dy * rimWidth),
                                          rim.colour, line.c_str());
        box.draw->AddText(box.font, pixels, ImVec2(x, y), colour, line.c_str());
        y += pixels;
    }
    box.text->drawn.push_back({text, wanted, pixels, room.x, room.y, widest * pixels / wanted, blockHeight});
}

// A pressable control's frame padding: text centred vertically, `inset` pixels in from the sides.
void PushFramePadding(const ControlBox& box, float inset) {
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(inset, std::max(0.0f, (box.size.y - ImGui::GetFontSize()) / 2)));
}

// A picture of no size (one still growing from nothing) is not drawn as a pixel.
void DrawImage(const ControlBox& box, const Image& image, std::uintptr_t texture) {
    if (box.max.x - box.min.x < 1 || box.max.y - box.min.y < 1) return;
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    const ImVec2 end(box.min.x + box.size.x * fill, box.max.y);
    const float corner =
        std::max(0.0f, std::min(image.cornerRadius * box.scale, std::min(box.size.x, box.size.y) / 2));
    if (texture)  // off-screen pictures are stored bottom row first
        box.draw->AddImage(reinterpret_cast<ImTextureID>(texture), box.min, end, ImVec2(0, 1),
                           ImVec2(fill, 0), ToImColor(image.color));
    else
        box.draw->AddRectFilled(box.min, end, ToImColor(image.color), corner);
    if (image.outline > 0 && box.size.x > 1 && box.size.y > 1)
        box.draw->AddRect(box.min, box.max, ToImColor(image.outlineColor), corner, 0,
                          image.outline * box.scale);
}

// A button over an image only darkens it while held; without one it draws its own face.
void DrawButtonFace(const ControlBox& box, const Button& button, bool overImage, bool held, bool hovered) {
    const float dim = button.interactable ? 1.0f : 0.5f;
    const float rounding = std::min(24 * box.scale, box.size.y * 0.3f);
    if (!overImage) {
        const Color shade = Shade(button.color, held ? 0.8f : (hovered ? 1.12f : 1.0f));
        box.draw->AddRectFilled(box.min, box.max, ToImColor(shade, dim), rounding);
    } else if (held) {
        box.draw->AddRectFilled(box.min, box.max, IM_COL32(0, 0, 0, 50), rounding);
    }
    ImVec2 labelFrom = box.min;
    if (!button.icon.empty()) {
        const float side = std::min(box.size.y * 0.5f, box.size.x * 0.3f);
        // Before its label, or in the middle of a button that has none.
        const float x = button.label.empty() ? (box.min.x + box.max.x - side) / 2 : box.min.x + side * 0.45f;
        const ImVec2 at(x, (box.min.y + box.max.y - side) / 2);
        DrawIcon(*box.draw, button.icon, at, side, ToImColor(button.labelColor, dim));
        labelFrom.x = at.x + side;
    }
    // A label shrunk to its button's width still keeps clear of the rounded ends.
    const float inset = std::min(12 * box.scale, box.size.x * 0.05f);
    if (!button.label.empty())
        DrawTextBlock(box, button.label, button.fontSize, ImVec2(labelFrom.x + inset, labelFrom.y),
                      ImVec2(box.max.x - inset, box.max.y), ToImColor(button.labelColor, dim),
                      TextAlignment::Center);
    if (button.focused) {
        // Drawn just outside the face in the label's colour, so it shows on any button colour.
        const float width = 4 * box.scale;
        const ImVec2 grow(width, width);
        box.draw->AddRect(ImVec2(box.min.x - grow.x, box.min.y - grow.y),
                          ImVec2(box.max.x + grow.x, box.max.y + grow.y), ToImColor(button.labelColor),
                          rounding + width, 0, width);
    }
}

void DrawButton(const ControlBox& box, Button& button, bool overImage, Changes& changes) {
    ImGui::PushID(&button);
    ImGui::SetCursorScreenPos(box.min);
    if (!button.interactable) ImGui::BeginDisabled();
    const bool clicked = ImGui::InvisibleButton("##button", box.size);
    const bool held = ImGui::IsItemActive();
    const bool hovered = ImGui::IsItemHovered();
    if (!button.interactable) ImGui::EndDisabled();
    DrawButtonFace(box, button, overImage, held, hovered);
    if (clicked)
        changes.push_back([target = Ref<Button>(&button)] {
            if (target) target->Press();
        });
    ImGui::PopID();
}

void DrawSlider(const ControlBox& box, Slider& slider, Changes& changes) {
    ImGui::PushID(&slider);
    ImGui::SetCursorScreenPos(box.min);
    ImGui::SetWindowFontScale(std::max(1.0f, box.size.y * 0.5f) / kFontPixels);
    PushFramePadding(box, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, box.size.y * 0.8f);
    ImGui::PushStyleColor(ImGuiCol_SliderGrab, ToImColor(slider.color));
    ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, ToImColor(Shade(slider.color, 0.8f)));
    ImGui::SetNextItemWidth(box.size.x);
    if (!slider.interactable) ImGui::BeginDisabled();
    float value = slider.value;
    if (ImGui::SliderFloat("##slider", &value, slider.minValue, slider.maxValue, ""))
        changes.push_back([target = Ref<Slider>(&slider), value] {
            if (target) target->SetValue(value);
        });
    if (!slider.interactable) ImGui::EndDisabled();
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(2);
    ImGui::SetWindowFontScale(1);
    ImGui::PopID();
}

// A pill with its knob at the end the value points to, and the label beside it.
void DrawToggle(const ControlBox& box, Toggle& toggle, Changes& changes) {
    ImGui::PushID(&toggle);
    ImGui::SetCursorScreenPos(box.min);
    if (!toggle.interactable) ImGui::BeginDisabled();
    const bool clicked = ImGui::InvisibleButton("##toggle", box.size);
    if (!toggle.interactable) ImGui::EndDisabled();
    const float pillWidth = std::min(box.size.x, box.size.y * 1.8f);
    const float radius = box.size.y / 2;
    const Color track = toggle.isOn ? toggle.color : Color{0.55f, 0.57f, 0.6f, 1};
    box.draw->AddRectFilled(box.min, ImVec2(box.min.x + pillWidth, box.max.y), ToImColor(track), radius);
    const float knobX = toggle.isOn ? box.min.x + pillWidth - radius : box.min.x + radius;
    box.draw->AddCircleFilled(ImVec2(knobX, box.min.y + radius), radius * 0.8f, IM_COL32_WHITE);
    if (!toggle.label.empty())
        DrawTextBlock(box, toggle.label, toggle.fontSize,
                      ImVec2(box.min.x + pillWidth + 16 * box.scale, box.min.y), box.max, IM_COL32_WHITE,
                      TextAlignment::Left);
    if (clicked)
        changes.push_back([target = Ref<Toggle>(&toggle)] {
            if (target) target->SetIsOn(!target->isOn);
        });
    ImGui::PopID();
}

// The open list's entries are as tall as the closed control and written in its size.
void DrawDropdownOptions(const ControlBox& box, Dropdown& dropdown, Changes& changes) {
    // The list's window already takes on the scale of the window the control sits in; a scale of its
    // own would apply on top of that one.
    ImGui::SetWindowFontScale(1);
    // Each entry reads like the closed control: its text centred in the entry's height.
    ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0, 0.5f));
    for (int i = 0; i < static_cast<int>(dropdown.options.size()); ++i) {
        const std::string option = box.text->strings->Resolve(dropdown.options[static_cast<std::size_t>(i)]);
        if (ImGui::Selectable(option.c_str(), i == dropdown.value, 0, ImVec2(0, box.size.y)))
            changes.push_back([target = Ref<Dropdown>(&dropdown), i] {
                if (target) target->SetValue(i);
            });
    }
    ImGui::PopStyleVar();
}

void DrawDropdown(const ControlBox& box, Dropdown& dropdown, Changes& changes) {
    ImGui::PushID(&dropdown);
    ImGui::SetCursorScreenPos(box.min);
    ScaleFontTo(box, dropdown.fontSize);
    PushFramePadding(box, 16 * box.scale);
    ImGui::SetNextItemWidth(box.size.x);
    if (!dropdown.interactable) ImGui::BeginDisabled();
    // Room for every entry, so none is cut off behind a scroll.
    const float listHeight = box.size.y * static_cast<float>(dropdown.options.size());
    ImGui::SetNextWindowSizeConstraints(ImVec2(box.size.x, 0), ImVec2(FLT_MAX, listHeight));
    const int current = dropdown.value;
    const std::string shown =
        current >= 0 && current < static_cast<int>(dropdown.options.size())
            ? box.text->strings->Resolve(dropdown.options[static_cast<std::size_t>(current)])
            : std::string();
    if (ImGui::BeginCombo("##dropdown", shown.c_str())) {
        DrawDropdownOptions(box, dropdown, changes);
        ImGui::EndCombo();
    }
    if (!dropdown.interactable) ImGui::EndDisabled();
    ImGui::PopStyleVar();
    ImGui::SetWindowFontScale(1);
    ImGui::PopID();
}

void DrawInputField(const ControlBox& box, InputField& field, Changes& changes) {
    ImGui::PushID(&field);
    ImGui::SetCursorScreenPos(box.min);
    ScaleFontTo(box, field.fontSize);
    PushFramePadding(box, 16 * box.scale);
    ImGui::SetNextItemWidth(box.size.x);
    if (!field.interactable) ImGui::BeginDisabled();
    std::string edited = field.text;
    const std::string placeholder = box.text->strings->Resolve(field.placeholder);
    if (ImGui::InputTextWithHint("##input", placeholder.c_str(), &edited))
        changes.push_back([target = Ref<InputField>(&field), edited] {
            if (target) target->SetText(edited);
        });
    if (!field.interactable) ImGui::EndDisabled();
    ImGui::PopStyleVar();
    ImGui::SetWindowFontScale(1);
    ImGui::PopID();
}

template <class T>
T* Enabled(SceneObject& object) {
    T* control = object.GetComponent<T>();
    return control && control->IsEnabled() ? control : nullptr;
}

}  // namespace

// An object's controls draw in a fixed order, so text lies over an image and a button's face.
void UILayer::DrawControls(SceneObject& object, const ScreenRect& r, Frame& frame) {
    const ControlBox box = BoxFor(r, frame.screenHeight, frame.scale, text_);
    const Image* image = object.GetComponent<Image>();
    if (image && image->IsEnabled())
        DrawImage(box, *image, image->texture.empty() || !textureLookup ? 0 : textureLookup(image->texture));
    if (Button* button = Enabled<Button>(object)) DrawButton(box, *button, image != nullptr, frame.changes);
    if (Slider* slider = Enabled<Slider>(object)) DrawSlider(box, *slider, frame.changes);
    if (Toggle* toggle = Enabled<Toggle>(object)) DrawToggle(box, *toggle, frame.changes);
    if (Dropdown* dropdown = Enabled<Dropdown>(object)) DrawDropdown(box, *dropdown, frame.changes);
    if (InputField* field = Enabled<InputField>(object)) DrawInputField(box, *field, frame.changes);
    if (const Text* text = Enabled<Text>(object); text && !text->text.empty())
        DrawTextBlock(box, text->text, text->fontSize, box.min, box.max, ToImColor(text->color),
                      text->alignment,
                      {std::isfinite(text->outline) ? std::max(0.0f, text->outline * box.scale) : 0.0f,
                       ToImColor(text->outlineColor)});
}

}  // namespace stepstone
