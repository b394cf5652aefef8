// UI controls: anchored layout in both orientations, presses and value changes, and taps through the
// ImGui layer without a window.

#include <gtest/gtest.h>
#include <imgui/imgui.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/Colliders.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "platform/ui/imgui/UILayer.h"
#include "tests/RuntimeFixture.h"
#include "tests/UIDrawing.h"

namespace stepstone {
namespace {

class UIControlsTest : public test::RuntimeTest {
  protected:
    template <class T>
    T* Control(const char* name, SceneObject* parent = nullptr) {
        return world.CreateObject(name, parent)->AddComponent<T>();
    }
    static void Place(SceneObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
        UIRect* r = o.GetComponent<UIRect>() ? o.GetComponent<UIRect>() : o.AddComponent<UIRect>();
        r->anchorMin = anchorMin, r->anchorMax = anchorMax, r->pivot = pivot, r->position = position,
        r->size = size;
    }
};

TEST_F(UIControlsTest, AnchorsFollowTheScreenInBothOrientations) {
    SceneObject* panel = world.CreateObject("Panel");
    SceneObject* corner = world.CreateObject("Corner", panel);
    // A panel inset by 40 reference pixels all round; a 100 x 50 box pinned to its top-right corner.
    Place(*panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80});
    Place(*corner, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
    struct Case {
        int width, height;
        ScreenRect panel, corner;
    } cases[] = {
        {720, 1280, {40, 40, 640, 1200}, {570, 1180, 100, 50}},            // portrait, scale 1
        {1280, 720, {40, 40, 1200, 640}, {1130, 620, 100, 50}},            // landscape, scale 1
        {450, 800, {25, 25, 400, 750}, {356.25f, 737.5f, 62.5f, 31.25f}},  // smaller portrait, scale 0.625
    };
    for (const Case& c : cases) {
        world.screen.width = c.width, world.screen.height = c.height;
        for (auto [object, expected] : {std::pair{panel, c.panel}, std::pair{corner, c.corner}}) {
            const ScreenRect r = ScreenRectOf(*object);
            EXPECT_FLOAT_EQ(r.x, expected.x) << object->name << " at " << c.width << "x" << c.height;
            EXPECT_FLOAT_EQ(r.y, expected.y) << object->name << " at " << c.width << "x" << c.height;
            EXPECT_FLOAT_EQ(r.width, expected.width) << object->name << " at " << c.width << "x" << c.height;
            EXPECT_FLOAT_EQ(r.height, expected.height)
                << object->name << " at " << c.width << "x" << c.height;
        }
    }
}

TEST_F(UIControlsTest, ButtonPressesOnlyWhenItCanBeTapped) {
    Button* button = Control<Button>("Button");
    std::vector<std::string> heard;
    button->onPress.AddListener([&] { heard.push_back("first"); });
    // A listener that clears the list still lets the others of this press run.
    button->onPress.AddListener([&] {
        heard.push_back("second");
        button->onPress.RemoveAllListeners();
        button->onPress.AddListener([&] { heard.push_back("later"); });
    });
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    heard.clear();

    button->interactable = false;
    EXPECT_FALSE(button->Press());
    button->interactable = true;
    button->SetEnabled(false);
    EXPECT_FALSE(button->Press());
    button->SetEnabled(true);
    button->Owner().SetActive(false);
    EXPECT_FALSE(button->Press());
    EXPECT_TRUE(heard.empty());
    button->Owner().SetActive(true);
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(heard, (std::vector<std::string>{"later"}));
}

TEST_F(UIControlsTest, ValuesAreKeptInRangeAndReportedOnChange) {
    Slider* slider = Control<Slider>("Slider");
    slider->minValue = -10, slider->maxValue = 10;
    std::vector<float> heard;
    // Snaps to whole tens by setting the value again from inside the report, as the mirror slider does.
    slider->onValueChanged.AddListener([&](float v) {
        heard.push_back(v);
        slider->SetValue(v > 0 ? 10.0f : -10.0f);
    });
    slider->SetValue(3);
    EXPECT_EQ(heard, (std::vector<float>{3, 10})) << "the snapped value is reported once more";
    slider->SetValue(10);
    slider->SetValue(50);  // clamped to 10: no change
    EXPECT_EQ(heard.size(), 2u);
    slider->SetValueWithoutNotify(-4);
    EXPECT_EQ(slider->value, -4);
    EXPECT_EQ(heard.size(), 2u);

    Dropdown* dropdown = Control<Dropdown>("Dropdown");
    dropdown->options = {"Low", "Medium", "High"};
    std::vector<int> picked;
    dropdown->onValueChanged.AddListener([&](int v) { picked.push_back(v); });
    dropdown->SetValue(2);
    dropdown->SetValue(7);
    dropdown->SetValue(-1);
    EXPECT_EQ(picked, (std::vector<int>{2, 0}));

    InputField* field = Control<InputField>("Field");
    field->characterLimit = 3;
    field->SetText("h\xC3\xA9llo");  // "héllo": the limit counts characters, not bytes
    EXPECT_EQ(field->text, "h\xC3\xA9l");
}

// Records the presses that reach the scene.
class PressCounter : public Component {
    STEPSTONE_COMPONENT(PressCounter)
  public:
    int downs = 0;
    void OnPointerDown() override { ++downs; }
};

// The layer runs inside the frame, fed by the world's own input, exactly as under the window.
class UILayerTest : public UIControlsTest {
  protected:
    UILayerTest() : layer(world) { layer.Install(); }

    void Tap(Vec2 at) {
        world.input.BeginFrame();
        world.input.PointerDown(0, at);
        world.Step(1.0f / 60);
        world.input.BeginFrame();
        world.input.PointerUp(0, at);
        world.Step(1.0f / 60);
    }

    static Vec2 Centre(const ScreenRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

    UILayer layer;
};

TEST_F(UILayerTest, TapsPressButtonsAndPanelsKeepThemFromTheScene) {
    // A collider under the whole screen, which a tap outside the UI reaches.
    SceneObject* camera = world.CreateObject("Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>();
    camera->SetLocalPosition({0, 0, -5});
    SceneObject* wall = world.CreateObject("Wall");
    wall->AddComponent<BoxCollider>()->size = {100, 100, 1};
    PressCounter* hits = wall->AddComponent<PressCounter>();

    Button* button = Control<Button>("Play");
    Place(button->Owner(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 100}, {400, 120});  // x 160..560, y 100..220
    int presses = 0;
    button->onPress.AddListener([&] { ++presses; });
    world.Step(1.0f / 60);  // controls take taps from the frame after they first show

    Tap({360, 160});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(hits->downs, 0) << "a tap on a control does not reach the scene";
    Tap({360, 600});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(hits->downs, 1);

    SceneObject* cover = world.CreateObject("Cover");
    cover->AddComponent<Panel>();  // fills the screen, drawn over the button
    world.Step(1.0f / 60);
    Tap({360, 160});
    Tap({360, 600});
    EXPECT_EQ(presses, 1) << "the panel covers the button";
    EXPECT_EQ(hits->downs, 1) << "the panel covers the scene";

    cover->SetActive(false);
    button->interactable = false;
    Tap({360, 160});
    EXPECT_EQ(presses, 1);

    // Controls with sizes no screen can show are drawn as nothing, not as a failure.
    for (float fontSize : {0.0f, -5.0f, 1e6f}) {
        SceneObject* odd = world.CreateObject("Odd");
        Place(*odd, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {-50, 0});
        odd->AddComponent<Text>()->text = "odd", odd->GetComponent<Text>()->fontSize = fontSize;
        odd->AddComponent<Slider>();
        odd->AddComponent<Dropdown>()->options = {"a"};
        odd->AddComponent<InputField>()->fontSize = fontSize;
        world.Step(1.0f / 60);
        world.Destroy(odd);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The system font covers the tables' scripts and punctuation; a character outside it is reported once,
// and a text too wide for its control shrinks to fit it.
TEST_F(UILayerTest, FontCoversTheScriptsAndReportsAMissingCharacterOnce) {
    ASSERT_FALSE(layer.FontFile().empty()) << "the font is found through fontconfig or the DejaVu path";
    SceneObject* line = world.CreateObject("Line");
    Place(*line, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 60});
    Text* text = line->AddComponent<Text>();
    text->text =
        "Za\u017C\u00F3\u0142\u0107 \u0219 \u2014 \u041F\u0440\u0438\u0432\u0435\u0442 "
        "\u03A9 \u201Cquoted\u201D\u2026";
    text->fontSize = 400;
    for (int i = 0; i < 2; ++i) world.Step(1.0f / 60);
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(layer.DrawnTexts().size(), 1u);
    const UILayer::DrawnText& drawn = layer.DrawnTexts().front();
    EXPECT_LT(drawn.pixels, drawn.wantedPixels);
    EXPECT_LE(drawn.width, drawn.roomWidth + 0.5f);
    EXPECT_LE(drawn.height, drawn.roomHeight + 0.5f);

    text->text = "\u6F22\u6F22 and \u6F22";
    for (int i = 0; i < 3; ++i) world.Step(1.0f / 60);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find("U+6F22"), std::string::npos) << errors.front();
}

// A text with a rim draws each line in the rim's colour a rim's width away on all eight sides, under the
// line itself; without one only the line is drawn.
TEST_F(UILayerTest, ATextsRimSurroundsItsGlyphsUnderneath) {
    SceneObject* line = world.CreateObject("Header");
    Place(*line, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 60});
    Text* text = line->AddComponent<Text>();
    text->text = "Night";
    text->fontSize = 40;
    text->outlineColor = {0, 0, 0, 1};
    const ImU32 rim = IM_COL32(0, 0, 0, 255), white = IM_COL32_WHITE;
    struct Drawn {
        int rim = 0, white = 0;
        int lastRim = -1, firstWhite = -1;  // vertex order in the draw list
        float rimLeft = 1e9f, whiteLeft = 1e9f;
    };
    const auto drawn = [&] {
        world.Step(1.0f / 60);
        Drawn d;
        const ImDrawData* data = layer.DrawData();
        for (int l = 0; data && l < data->CmdListsCount; ++l)
            for (int i = 0; i < data->CmdLists[l]->VtxBuffer.Size; ++i) {
                const ImDrawVert& v = data->CmdLists[l]->VtxBuffer[i];
                if (v.col == rim) ++d.rim, d.lastRim = i, d.rimLeft = std::min(d.rimLeft, v.pos.x);
                if (v.col != white) continue;
                ++d.white, d.whiteLeft = std::min(d.whiteLeft, v.pos.x);
                if (d.firstWhite < 0) d.firstWhite = i;
            }
        return d;
    };
    const Drawn plain = drawn();
    EXPECT_EQ(plain.rim, 0);
    ASSERT_GT(plain.white, 0);
    text->outline = 3;
    const Drawn rimmed = drawn();
    EXPECT_EQ(rimmed.white, plain.white);
    EXPECT_EQ(rimmed.rim, 8 * plain.white);
    EXPECT_LT(rimmed.lastRim, rimmed.firstWhite) << "the rim lies under the line";
    EXPECT_NEAR(rimmed.whiteLeft - rimmed.rimLeft, 3 * UIScale(world.screen), 0.5f);
}

// Rectangles that no scene file may hold but a layout can still reach (a size and a pivot far beyond any
// screen, corner radii below zero or huge) never hand ImGui a size or rounding that is not finite and at
// least zero: what cannot be shown is drawn as nothing.
TEST_F(UILayerTest, RectanglesBeyondAnyScreenReachImGuiFinite) {
    SceneObject* chapter = world.CreateObject("ChapterUI");
    Place(*chapter, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 2147483647.0f});
    chapter->AddComponent<Panel>()->cornerRadius = -5;
    Button* previous = Control<Button>("PreviousChapter", chapter);
    Place(previous->Owner(), {0, 0}, {0, 1}, {0.5f, 5e29f}, {0, 0}, {100, 100});
    Image* picture = Control<Image>("Picture", chapter);
    Place(picture->Owner(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {3e38f, 3e38f});
    picture->cornerRadius = 1e30f;
    Image* dent = Control<Image>("Dent");
    Place(dent->Owner(), {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50});
    dent->cornerRadius = std::nanf("");
    for (int frame = 0; frame < 3; ++frame) world.Step(1.0f / 60);
    const ImDrawData* data = layer.DrawData();
    ASSERT_NE(data, nullptr);
    for (int list = 0; list < data->CmdListsCount; ++list)
        for (const ImDrawVert& v : data->CmdLists[list]->VtxBuffer)
            ASSERT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y)) << v.pos.x << ", " << v.pos.y;
}

// The layer walks only the objects carrying controls and their ancestors, so that list has to follow
// controls added to existing objects, moved, hidden, shown and destroyed, and keep the hierarchy's order.
TEST_F(UILayerTest, ControlsFollowTheirObjectsThroughChangesAndKeepHierarchyOrder) {
    // A level-like tree with no controls at all, beside a menu whose button sits three levels down.
    SceneObject* level = world.CreateObject("Level");
    for (int i = 0; i < 50; ++i) world.CreateObject("Block", level);
    SceneObject* menu = world.CreateObject("Menu");
    SceneObject* frame = world.CreateObject("Frame", menu);
    frame->AddComponent<Panel>();  // fills the screen
    SceneObject* column = world.CreateObject("Column", frame);
    Button* deep = Control<Button>("Deep", column);
    const Vec2 centreTap{360, 160};
    Place(deep->Owner(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 100}, {400, 120});
    std::vector<std::string> pressed;
    deep->onPress.AddListener([&] { pressed.push_back("deep"); });
    world.Step(1.0f / 60);
    Tap(centreTap);
    EXPECT_EQ(pressed, (std::vector<std::string>{"deep"}));

    // Panels stack in hierarchy order. One arriving on an old object of the level is drawn with the level,
    // under the later menu's; moved under the column, after the deep button, it lies on top of it.
    SceneObject* block = level->Children()[7];
    Place(*block, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 100}, {400, 120});
    Panel* cover = block->AddComponent<Panel>();
    Button* late = block->AddComponent<Button>();
    late->onPress.AddListener([&] { pressed.push_back("late"); });
    world.Step(1.0f / 60);
    Tap(centreTap);
    EXPECT_EQ(pressed, (std::vector<std::string>{"deep", "deep"}));
    pressed.clear();
    block->SetParent(column, false);
    world.Step(1.0f / 60);
    Tap(centreTap);
    EXPECT_EQ(pressed, (std::vector<std::string>{"late"}));
    pressed.clear();
    level->SetActive(false);  // the level's other blocks have nothing to do with it
    world.Step(1.0f / 60);
    Tap(centreTap);
    EXPECT_EQ(pressed, (std::vector<std::string>{"late"}));
    pressed.clear();

    // Hiding the block's new ancestors hides both; showing them brings both back.
    menu->SetActive(false);
    world.Step(1.0f / 60);
    Tap(centreTap);
    EXPECT_TRUE(pressed.empty());
    menu->SetActive(true);
    world.Step(1.0f / 60);
    Tap(centreTap);
    EXPECT_EQ(pressed, (std::vector<std::string>{"late"}));
    pressed.clear();

    // Destroying the top controls alone leaves their object, and the deep button under it answers again.
    world.Destroy(late);
    world.Destroy(cover);
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);  // the panel's window, last drawn in the frame it went, stops catching taps
    Tap(centreTap);
    EXPECT_EQ(pressed, (std::vector<std::string>{"deep"}));
    pressed.clear();

    // Destroying the deep button's object leaves nothing to press; a new one in its place answers.
    world.Destroy(&deep->Owner());
    world.Step(1.0f / 60);
    Tap(centreTap);
    EXPECT_TRUE(pressed.empty());
    Button* fresh = Control<Button>("Fresh", column);
    Place(fresh->Owner(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 100}, {400, 120});
    fresh->onPress.AddListener([&] { pressed.push_back("fresh"); });
    world.Step(1.0f / 60);
    Tap(centreTap);
    EXPECT_EQ(pressed, (std::vector<std::string>{"fresh"}));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A label too long or too big for its control is drawn smaller, inside the control.
TEST_F(UILayerTest, LabelsShrinkToStayInsideTheirControls) {
    struct Case {
        const char* label;
        float fontSize;
        Vec2 size;
        bool button;
    } cases[] = {
        {"C. soon...", 80, {260, 110}, true},
        {"Locked", 80, {180, 110}, true},
        {"Play", 140, {200, 110}, true},
        {"Line one\nLine two\nLine three", 60, {300, 90}, false},
        {"Every journey made", 50, {200, 60}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SceneObject* control = world.CreateObject("Control");
        Place(*control, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, c.size);
        if (c.button) {
            Button* button = control->AddComponent<Button>();
            button->label = c.label, button->fontSize = c.fontSize;
            button->color = Color::Clear();
        } else {
            Text* text = control->AddComponent<Text>();
            text->text = c.label, text->fontSize = c.fontSize;
        }
        world.Step(1.0f / 60);
        world.Step(1.0f / 60);
        const ScreenRect box = ScreenRectOf(*control);
        const ScreenRect drawn = test::TopmostDrawing(layer, world.screen);
        ASSERT_GT(drawn.width, 0);
        EXPECT_GE(drawn.x, box.x - 1);
        EXPECT_LE(drawn.x + drawn.width, box.x + box.width + 1);
        EXPECT_GE(drawn.y, box.y - 1);
        EXPECT_LE(drawn.y + drawn.height, box.y + box.height + 1);
        EXPECT_GT(drawn.height, 0.3f * box.height) << "shrunk only as far as needed";
        world.Destroy(control);
    }
}

// A picture of no size (a preview waiting to grow) draws nothing at all, not a stray pixel.
TEST_F(UILayerTest, AnImageOfNoSizeDrawsNothing) {
    Image* picture = Control<Image>("Picture");
    Place(picture->Owner(), {0, 0.24f}, {0, 0.24f}, {0, 0}, {24, 0}, {0, 0});
    picture->outline = 6;
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    EXPECT_EQ(test::TopmostDrawing(layer, world.screen).width, 0);
}

// A drop-down on a panel, as on the settings screens: the tap opens its list over the panel, a tap on an
// entry picks it, and the next tap on another control works the first time.
TEST_F(UILayerTest, DropDownListOpensOverItsPanelAndTakesAChoice) {
    SceneObject* screen = world.CreateObject("Screen");
    Place(*screen, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    screen->AddComponent<Panel>();
    Dropdown* quality = Control<Dropdown>("Quality", screen);
    Place(quality->Owner(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {300, 90});
    quality->options = {"Low", "Medium", "High"};
    quality->value = 2;
    std::vector<int> picked;
    quality->onValueChanged.AddListener([&](int v) { picked.push_back(v); });
    Button* save = Control<Button>("Save", screen);
    Place(save->Owner(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -400}, {300, 90});
    int saves = 0;
    save->onPress.AddListener([&] { ++saves; });
    world.Step(1.0f / 60);

    const ScreenRect box = ScreenRectOf(quality->Owner());
    Tap(Centre(box));
    world.Step(1.0f / 60);  // a new list, like any new control, shows from the frame after it opens
    // The list lies on top, just under the box and as wide as it, its three entries one box high each.
    const ScreenRect list = test::TopmostDrawing(layer, world.screen);
    EXPECT_NEAR(list.x, box.x, 2);  // edges are smoothed over a pixel
    EXPECT_NEAR(list.width, box.width, 4);
    EXPECT_NEAR(list.y + list.height, box.y, 2);
    EXPECT_NEAR(list.height, 3 * box.height, 4);
    EXPECT_TRUE(picked.empty()) << "opening picks nothing";

    Tap({box.x + box.width / 2, box.y - box.height / 2});  // the first entry, just under the box
    EXPECT_EQ(picked, (std::vector<int>{0}));
    EXPECT_EQ(quality->value, 0);

    Tap(Centre(ScreenRectOf(save->Owner())));
    EXPECT_EQ(saves, 1) << "the tap after the choice is not lost";
    EXPECT_EQ(picked.size(), 1u);
}

}  // namespace
}  // namespace stepstone
