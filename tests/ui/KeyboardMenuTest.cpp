// The menus from the keyboard, fed as key events through the input layer: Tab moves the focus over the
// shown buttons in layout order, Return presses the focused one, the arrows turn the carousel and the
// level grid.

#include <gtest/gtest.h>
#include <imgui/imgui.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/imgui/UILayer.h"
#include "tests/MenuFixture.h"
#include "ui/ChapterMenuUI.h"
#include "ui/LevelMenuUI.h"
#include "ui/MenuUI.h"

namespace stepstone::test {
namespace {

class KeyboardMenuTest : public MenuSceneTest {
  protected:
    // A key pressed in one frame and let go in the next, with `held` (a modifier) down throughout.
    void Key(const std::string& key, const char* held = nullptr) {
        Input& input = world().input;
        input.BeginFrame();
        if (held) input.KeyDown(held);
        input.KeyDown(key);
        game->Frames(1);
        input.BeginFrame();
        input.KeyUp(key);
        if (held) input.KeyUp(held);
        game->Frames(1);
    }
    Button* Focused() { return MenuUI::Instance ? MenuUI::Instance->focus.Focused() : nullptr; }
    void OpenAtChapterTwo() {
        Launch();
        world().prefs.SetInt("CurrentChapter", 2);
        data->chapterCount = 2;
        data->levelCount = 4;
        Open();
        carousel = world().FindObjectOfType<ChapterMenuUI>();
        ASSERT_NE(carousel, nullptr);
    }

    ChapterMenuUI* carousel = nullptr;
};

TEST_F(KeyboardMenuTest, TabVisitsEveryShownButtonTopLeftFirstAndShiftTabGoesBack) {
    OpenAtChapterTwo();
    EXPECT_EQ(Focused(), nullptr) << "no focus before the first Tab";
    std::vector<Button*> visited;
    for (int i = 0; i < 40; ++i) {
        Key("Tab");
        Button* focused = Focused();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(focused->focused) << "the mark follows the focus";
        EXPECT_TRUE(focused->CanPress()) << focused->Owner().name;
        if (!visited.empty() && focused == visited.front()) break;
        visited.push_back(focused);
    }
    ASSERT_GE(visited.size(), 3u);
    ASSERT_EQ(Focused(), visited.front()) << "the order wraps round";
    for (std::size_t i = 1; i < visited.size(); ++i) {
        const ScreenRect a = ScreenRectOf(visited[i - 1]->Owner()), b = ScreenRectOf(visited[i]->Owner());
        const float topA = a.y + a.height, topB = b.y + b.height;
        EXPECT_TRUE(topA > topB + 0.5f || (std::abs(topA - topB) <= 0.5f && a.x <= b.x))
            << visited[i - 1]->Owner().name << " before " << visited[i]->Owner().name;
        EXPECT_FALSE(visited[i]->focused) << "only the first, focused again, is marked";
    }
    Key("Tab", "Left_Shift");
    EXPECT_EQ(Focused(), visited.back());
    Key("Tab", "Right_Shift");
    EXPECT_EQ(Focused(), visited[visited.size() - 2]);
    Key("Down");
    EXPECT_EQ(Focused(), visited.back()) << "Down moves on as Tab does";
    Key("Up");
    EXPECT_EQ(Focused(), visited[visited.size() - 2]);
}

TEST_F(KeyboardMenuTest, ReturnPressesTheFocusedButtonAndFocusMovesIntoTheOpenScreen) {
    OpenAtChapterTwo();
    Key("Return");
    EXPECT_TRUE(Shown("MenuUI/MenuPanel")) << "Return without a focus presses nothing";
    Button& settings = Control<Button>("MenuUI/MenuPanel/SettingsButton");
    for (int i = 0; i < 40 && Focused() != &settings; ++i) Key("Tab");
    ASSERT_EQ(Focused(), &settings);
    Key("Return");
    EXPECT_TRUE(Shown("MenuUI/SettingsPortrait"));
    EXPECT_FALSE(Shown("MenuUI/MenuPanel"));
    EXPECT_EQ(Focused(), nullptr) << "the pressed button went away with its panel";
    EXPECT_FALSE(settings.focused);

    Key("Tab");
    ASSERT_NE(Focused(), nullptr);
    EXPECT_TRUE(Focused()->Owner().IsChildOf(Object("MenuUI/SettingsPortrait")))
        << Focused()->Owner().name << " lies outside the settings";
}

TEST_F(KeyboardMenuTest, ArrowsTurnTheCarouselAndTheLevelGridButNotUnderTheSettings) {
    OpenAtChapterTwo();
    Key("Right");
    EXPECT_EQ(carousel->chapterPreview, 3);
    game->Seconds(2);
    Key("Left");
    game->Seconds(2);
    Key("Left");
    EXPECT_EQ(carousel->chapterPreview, 1);
    game->Seconds(2);

    ASSERT_TRUE(Press("MenuUI/MenuPanel/ChapterUI/PlayAgainButton"));
    game->Seconds(3);
    LevelMenuUI* grid = world().FindObjectOfType<LevelMenuUI>();
    ASSERT_TRUE(grid && grid->isInLevelUI);
    Key("Right");
    EXPECT_EQ(grid->levelPreview, 2);
    EXPECT_EQ(carousel->chapterPreview, 1) << "the carousel behind the grid stays";
    game->Seconds(2);
    Key("Left");
    EXPECT_EQ(grid->levelPreview, 1);
    game->Seconds(2);

    Key("Escape");
    game->Seconds(3);
    ASSERT_TRUE(Press("MenuUI/MenuPanel/SettingsButton"));
    Key("Right");
    EXPECT_EQ(carousel->chapterPreview, 1) << "covered by the settings";
}

// The window's UI layer draws the mark: a frame just outside the focused button, and nothing once the
// focus is gone.
TEST_F(KeyboardMenuTest, TheUILayerOutlinesTheFocusedButton) {
    Launch();
    UILayer layer(world());
    layer.Install();
    Open();
    const auto vertices = [&] {
        int count = 0;
        for (int i = 0; i < layer.DrawData()->CmdListsCount; ++i)
            count += layer.DrawData()->CmdLists[i]->VtxBuffer.Size;
        return count;
    };
    game->Frames(1);
    const int plain = vertices();
    Key("Tab");
    ASSERT_NE(Focused(), nullptr);
    EXPECT_GT(vertices(), plain);
    MenuUI::Instance->focus.Clear();
    game->Frames(1);
    EXPECT_EQ(vertices(), plain);
}

// On the desktop, Esc at the top of the menus asks before quitting: Esc again or Cancel closes the
// question, the keyboard reaches its buttons, and Quit closes the game. Esc in the level grid only
// leaves the grid; where the game may not close itself (a browser, a phone) Esc asks nothing.
TEST_F(KeyboardMenuTest, EscapeAtTheTopAsksToQuit) {
    OpenAtChapterTwo();
    Key("Escape");
    EXPECT_FALSE(Shown("MenuUI/QuitPanel")) << "no quitting here";
    world().screen.quitAllowed = true;

    Key("Escape");
    ASSERT_TRUE(Shown("MenuUI/QuitPanel"));
    EXPECT_EQ(world().strings.Resolve(Control<Text>("MenuUI/QuitPanel/Box/Question").text),
              "Quit Stepstone?");
    Key("Right");
    EXPECT_EQ(carousel->chapterPreview, 2) << "the carousel behind the question stays";
    Key("Escape");
    EXPECT_FALSE(Shown("MenuUI/QuitPanel"));
    EXPECT_FALSE(world().QuitRequested());

    Key("Escape");
    Key("Tab");
    ASSERT_NE(Focused(), nullptr);
    EXPECT_TRUE(Focused()->Owner().IsChildOf(Object("MenuUI/QuitPanel"))) << Focused()->Owner().name;
    ASSERT_TRUE(Press("MenuUI/QuitPanel/Box/CancelButton"));
    EXPECT_FALSE(Shown("MenuUI/QuitPanel"));
    Key("Left");
    EXPECT_EQ(carousel->chapterPreview, 1) << "turns again once the question is gone";
    game->Seconds(2);

    ASSERT_TRUE(Press("MenuUI/MenuPanel/ChapterUI/PlayAgainButton"));
    game->Seconds(3);
    LevelMenuUI* grid = world().FindObjectOfType<LevelMenuUI>();
    ASSERT_TRUE(grid && grid->isInLevelUI);
    Key("Escape");
    EXPECT_FALSE(Shown("MenuUI/QuitPanel")) << "Esc leaves the grid first";
    game->Seconds(3);
    EXPECT_FALSE(grid->isInLevelUI);

    Key("Escape");
    ASSERT_TRUE(Shown("MenuUI/QuitPanel"));
    EXPECT_FALSE(world().QuitRequested());
    ASSERT_TRUE(Press("MenuUI/QuitPanel/Box/QuitButton"));
    EXPECT_TRUE(world().QuitRequested());
}

}  // namespace
}  // namespace stepstone::test
