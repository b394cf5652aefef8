// Every screen around the play fits the window: in portrait and landscape, from 320x480 to 1920x1080,
// in every language, each control lies on the screen, no two controls that can be reached overlap, and
// every text fits its control without shrinking past legibility.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "platform/render/Render.h"
#include "platform/ui/imgui/UILayer.h"
#include "tests/MenuFixture.h"
#include "ui/ChapterMenuUI.h"
#include "ui/LevelMenuUI.h"
#include "ui/OutroUI.h"

namespace stepstone::test {
namespace {

struct Size {
    int width, height;
};

bool IsControl(const SceneObject& o) {
    return o.GetComponent<Button>() || o.GetComponent<Slider>() || o.GetComponent<Toggle>() ||
           o.GetComponent<Dropdown>() || o.GetComponent<InputField>();
}

float Overlap(const ScreenRect& a, const ScreenRect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

bool Inside(const ScreenRect& inner, const ScreenRect& outer) {
    constexpr float slack = 0.5f;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

// A text may shrink to fit its control, but not below this share of its normal size (large text may
// give back its growth first).
constexpr float kLegibleShare = 0.7f;
// The share of a line a text on a band keeps clear above and below it.
constexpr float kPromptMargin = 0.1f;

class MenuLayoutTest : public MenuSceneTest,
                       public ::testing::WithParamInterface<std::tuple<Size, const char*, bool>> {
  protected:
    void Start(const char* scene, int chapter = 2, int level = 4) {
        layer.reset();  // it draws the world about to be replaced
        Launch();
        const Size s = std::get<0>(GetParam());
        // As the settings screen saved them, for the progress manager to load.
        world().prefs.SetInt("Language", StringTable::PackCode(std::get<1>(GetParam())));
        world().prefs.SetInt("LargeText", std::get<2>(GetParam()) ? 1 : 0);
        world().screen.width = s.width, world().screen.height = s.height;
        world().screen.quitAllowed = true;  // the desktop's Quit button is laid out too
        Open(scene);
        // The orientation stays as a first launch leaves it: the window's shape alone picks the layouts.
        data->chapterCount = chapter, data->levelCount = level;
        world().prefs.SetInt("CurrentChapter", chapter);  // no reveal covers the menu
        world().prefs.SetInt("RATE", 1);
        Open(scene);  // again, now that the progress and the layout are chosen
        ASSERT_EQ(world().strings.Language(), std::get<1>(GetParam()));
        ASSERT_FLOAT_EQ(world().screen.textScale,
                        std::get<2>(GetParam()) ? DataManager::LargeTextScale : 1.0f);
        game->Frames(1);
    }

    // Every shown UI object in draw order.
    std::vector<SceneObject*> Drawn() {
        std::vector<SceneObject*> drawn;
        std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
            if (!o.ActiveInHierarchy()) return;
            if (o.GetComponent<UIRect>() || IsControl(o) || o.GetComponent<Panel>()) drawn.push_back(&o);
            for (SceneObject* child : o.Children()) walk(*child);
        };
        for (SceneObject* root : world().RootObjects()) walk(*root);
        return drawn;
    }
    // The controls a tap can reach, with their rectangles.
    std::vector<std::pair<SceneObject*, ScreenRect>> Reachable() {
        const std::vector<SceneObject*> drawn = Drawn();
        std::vector<std::pair<SceneObject*, ScreenRect>> reachable;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            SceneObject& o = *drawn[i];
            if (!IsControl(o)) continue;
            const ScreenRect r = ScreenRectOf(o);
            // A control under a later panel that covers it cannot be reached, so it may lie anywhere.
            const bool covered =
                std::any_of(drawn.begin() + static_cast<long>(i) + 1, drawn.end(), [&](SceneObject* p) {
                    const Panel* panel = p->GetComponent<Panel>();
                    return panel && panel->blocksInput && !o.IsChildOf(p) && Inside(r, ScreenRectOf(*p));
                });
            if (!covered) reachable.emplace_back(&o, r);
        }
        return reachable;
    }

    // The screen as it stands.
    void Check(const std::string& what) {
        SCOPED_TRACE(what);
        const ScreenRect screen{0, 0, static_cast<float>(world().screen.width),
                                static_cast<float>(world().screen.height)};
        for (SceneObject* o : Drawn()) {
            const ScreenRect r = ScreenRectOf(*o);
            if (o->GetComponent<UIRect>()) {
                EXPECT_TRUE(Inside(r, screen)) << o->PathFrom() << " leaves the screen: " << r.x << ", "
                                               << r.y << " " << r.width << "x" << r.height;
            }
        }
        const std::vector<std::pair<SceneObject*, ScreenRect>> reachable = Reachable();
        EXPECT_FALSE(reachable.empty()) << "a screen without a way on or back";
        CheckTexts();
        for (std::size_t i = 0; i < reachable.size(); ++i)
            for (std::size_t j = i + 1; j < reachable.size(); ++j)
                EXPECT_EQ(Overlap(reachable[i].second, reachable[j].second), 0)
                    << reachable[i].first->PathFrom() << " overlaps " << reachable[j].first->PathFrom();
    }
    // The texts as the UI layer lays them out this frame.
    void CheckTexts() {
        if (!layer) layer = std::make_unique<UILayer>(world());
        layer->RunFrame();
        EXPECT_FALSE(layer->DrawnTexts().empty());
        for (const UILayer::DrawnText& t : layer->DrawnTexts()) {
            EXPECT_LE(t.width, t.roomWidth + 0.5f) << '"' << t.text << '"';
            EXPECT_LE(t.height, t.roomHeight + 0.5f) << '"' << t.text << '"';
            EXPECT_GE(t.pixels, t.wantedPixels / world().screen.textScale * kLegibleShare)
                << '"' << t.text << "\" shrinks from " << t.wantedPixels << " to " << t.pixels << " pixels";
        }
    }
    std::unique_ptr<UILayer> layer;

    // The level grid's preview or the carousel's display on show as the menu camera sees it: its blocks'
    // corners.
    ScreenRect PreviewOnShow() {
        const ChapterMenuUI* carousel = world().FindObjectOfType<ChapterMenuUI>();
        const SceneObject* previews = world().Find("Levels");
        if (!previews && carousel &&
            carousel->chapterPreview < static_cast<int>(carousel->chaptersObject.size()))
            previews = carousel->chaptersObject[static_cast<std::size_t>(carousel->chapterPreview)].Get();
        const SceneObject* camera = world().Find("Main Camera");
        EXPECT_TRUE(previews && camera && camera->GetComponent<Camera>());
        if (!previews || !camera || !camera->GetComponent<Camera>()) return {};
        float low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f};
        std::function<void(const SceneObject&)> corners = [&](const SceneObject& o) {
            if (!o.ActiveInHierarchy()) return;
            if (o.GetComponent<MeshRenderer>())
                for (const float x : {-0.5f, 0.5f})
                    for (const float y : {-0.5f, 0.5f})
                        for (const float z : {-0.5f, 0.5f}) {
                            const Vec3 p = camera->GetComponent<Camera>()->WorldToScreenPoint(
                                o.TransformPoint({x, y, z}));
                            low[0] = std::min(low[0], p.x), low[1] = std::min(low[1], p.y);
                            high[0] = std::max(high[0], p.x), high[1] = std::max(high[1], p.y);
                        }
            for (const SceneObject* child : o.Children()) corners(*child);
        };
        corners(*previews);
        EXPECT_LT(low[0], high[0]) << "no preview on show";
        return {low[0], low[1], high[0] - low[0], high[1] - low[1]};
    }
    // No control and no text of the screen lies over the preview or the display on show.
    void CheckPreviewClear(const std::string& what) {
        SCOPED_TRACE(what);
        const ScreenRect shown = PreviewOnShow();
        std::vector<std::pair<SceneObject*, ScreenRect>> over = Reachable();
        for (SceneObject* o : Drawn())
            if (o->GetComponent<Text>()) over.emplace_back(o, ScreenRectOf(*o));
        for (const auto& [o, r] : over)
            EXPECT_EQ(Overlap(shown, r), 0) << o->PathFrom() << " lies over the preview " << shown.x << ", "
                                            << shown.y << " " << shown.width << "x" << shown.height;
    }

    void Do(const std::string& press) {
        ASSERT_TRUE(Press(press)) << press;
        game->Seconds(3);
    }
};

TEST_P(MenuLayoutTest, TheCarouselAndTheGrid) {
    Start("MenuScene");
    Check("chapter 2, Play");
    CheckPreviewClear("chapter 2, Play");
    Do("MenuUI/MenuPanel/ChapterUI/PreviousChapter");
    Check("chapter 1, play again");
    CheckPreviewClear("chapter 1, play again");
    Do("MenuUI/MenuPanel/ChapterUI/PlayAgainButton");
    Check("the level grid");
    CheckPreviewClear("the level grid");
    Start("MenuScene", 5, 1);
    Check("chapter 5, coming soon");
    CheckPreviewClear("chapter 5, coming soon");
    Do("MenuUI/MenuPanel/ChapterUI/PreviousChapter");
    CheckPreviewClear("chapter 4, play again");
}

// The previews do not change with the language or the text size: every level of every chapter on show in
// the level grid, at each window size.
class LevelPreviewTest : public MenuLayoutTest {};

TEST_P(LevelPreviewTest, EveryPreviewIsClearOfTheGrid) {
    Start("MenuScene", 5, 1);
    const LevelMenuUI& grid = *world().FindObjectOfType<LevelMenuUI>();
    for (int chapter = 4; chapter >= 1; --chapter) {
        Do("MenuUI/MenuPanel/ChapterUI/PreviousChapter");
        Do("MenuUI/MenuPanel/ChapterUI/PlayAgainButton");
        // The grid opens on the level it showed last: from the first level up, or from the last down.
        const bool up = grid.levelPreview == 1;
        for (int step = 1; step <= LevelMenuUI::Levels; ++step) {
            CheckPreviewClear("chapter " + std::to_string(chapter) + " level " +
                              std::to_string(grid.levelPreview));
            if (step < LevelMenuUI::Levels)
                Do(up ? "MenuUI/LevelUI/NextLevel" : "MenuUI/LevelUI/PreviousLevel");
        }
        Do("MenuUI/LevelUI/BackButton");
    }
}

TEST_P(MenuLayoutTest, TheInfoPrivacyAndSettingsScreens) {
    Start("MenuScene");
    const std::string box = std::get<0>(GetParam()).width > std::get<0>(GetParam()).height
                                ? "MenuUI/InfoLandscape/Box/"
                                : "MenuUI/InfoPortrait/Box/";
    Do("MenuUI/MenuPanel/InfoButton");
    for (int page = 0; page < 3; ++page) {
        Check("info page " + std::to_string(page));
        if (page < 2) {
            Do(box + "Next");
        }
    }
    Do(box + "PrivacyButton");
    Check("the privacy panel");
    Start("MenuScene");
    Do("MenuUI/MenuPanel/SettingsButton");
    Check("settings");
    const bool landscape = std::get<0>(GetParam()).width > std::get<0>(GetParam()).height;
    Do(std::string(landscape ? "MenuUI/SettingsLandscape" : "MenuUI/SettingsPortrait") + "/Tabs/Window");
    Check("settings, the window's page");
    Start("MenuScene");
    for (const bool down : {true, false}) {
        world().input.BeginFrame();
        if (down)
            world().input.KeyDown("Escape");
        else
            world().input.KeyUp("Escape");
        game->Frames(1);
    }
    ASSERT_TRUE(Shown("MenuUI/QuitPanel"));
    Check("the quit question");
}

TEST_P(MenuLayoutTest, TheRatingPromptAndTheFeedbackForm) {
    Start("MenuScene", 1, 5);
    world().prefs.SetInt("RATE", 0);
    Open();
    const std::string prompt = "MenuUI/EnjoyGamePanel/";
    Check("the prompt");
    Do(prompt + "Box/YesButton");
    Check("rate");
    Do(prompt + "RatePanel/Box/BackButton");
    world().prefs.SetInt("RATE", 0);
    Open();
    Do(prompt + "Box/NoButton");
    Check("give feedback");
    Do(prompt + "GiveFeedbackPanel/Box/FeedbackButton");
    Check("the feedback form");
    Control<InputField>("MenuUI/FeedbackPanel/Box/Text").SetText("Twenty characters at least.");
    game->Frames(1);
    Do("MenuUI/FeedbackPanel/Box/SendButton");
    Check("thank you");
}

TEST_P(MenuLayoutTest, TheOutroScreen) {
    Start("OutroScene2");
    world().FindObjectOfType<OutroUI>()->EnableUI();
    game->Frames(1);
    Check("the outro screen");
    const std::string layout = std::get<0>(GetParam()).width > std::get<0>(GetParam()).height
                                   ? "OutroUI/Landscape/Box/"
                                   : "OutroUI/Portrait/Box/";
    Do(layout + "FeedbackButton");
    Check("its feedback form");
}

TEST_P(MenuLayoutTest, ThePauseAndPlaySettingsScreens) {
    Start("PlayScene", 1, 4);
    game->Seconds(10);  // the build-up
    Do("GameplayHUD/GameplayPanel/PauseButton");
    Check("pause");
    Do("GameplayHUD/PausePanel/Box/ResumeButton");
    Do("GameplayHUD/GameplayPanel/SettingsButton");
    Check("settings over play");
}

// The HUD's texts (with every context button at once; they share one place) and the pause panel's fit
// too; the HUD's own placement is checked with the level view.
TEST_P(MenuLayoutTest, TheHudAndPauseTextsFit) {
    Start("PlayScene", 1, 1);
    game->Seconds(8);
    SceneObject* context = world().Find("GameplayHUD/GameplayPanel/ContextButtons");
    ASSERT_NE(context, nullptr);
    for (SceneObject* button : context->Children()) button->SetActive(true);
    CheckTexts();
    for (SceneObject* button : context->Children()) button->SetActive(false);
    // A two-line prompt keeps clear of its band's edges, above and below.
    SceneObject* walk = world().Find("Prompt Walk");
    ASSERT_TRUE(walk && walk->Parent());
    SceneObject* tutorial = walk->Parent();
    for (SceneObject* prompt : tutorial->Children()) prompt->SetActive(prompt->name == "Prompt Key");
    CheckTexts();
    const std::string prompt = world().strings.Resolve("@level.c1.l1.take_the_key_the");
    const auto drawn = std::find_if(layer->DrawnTexts().begin(), layer->DrawnTexts().end(),
                                    [&](const UILayer::DrawnText& t) { return t.text == prompt; });
    ASSERT_NE(drawn, layer->DrawnTexts().end());
    EXPECT_GE((drawn->roomHeight - drawn->height) / 2, kPromptMargin * drawn->pixels)
        << "a " << drawn->height << " pixel block in a " << drawn->roomHeight << " pixel band";
    Do("GameplayHUD/GameplayPanel/PauseButton");
    CheckTexts();
    const std::string paused = world().strings.Resolve("@ui.paused");
    EXPECT_TRUE(std::any_of(layer->DrawnTexts().begin(), layer->DrawnTexts().end(),
                            [&](const UILayer::DrawnText& t) { return t.text == paused; }));
}

TEST_P(MenuLayoutTest, TheTestBuildNotice) {
    Start("MenuScene");
    ASSERT_NE(world().Instantiate("UI/TestBuildNotice"), nullptr) << world().LastError();
    game->Frames(1);
    Check("the notice");
    Do("TestBuildNotice/Notice/Box/ContinueButton");
    Check("its button beside the menu");
    Do("TestBuildNotice/FeedbackButton");
    Check("its feedback form");
}

const auto kSizes =
    ::testing::Values(Size{320, 480}, Size{360, 640}, Size{720, 1280}, Size{1080, 1920}, Size{1080, 2400},
                      Size{480, 320}, Size{800, 600}, Size{1280, 720}, Size{1920, 1080});

std::string ParamName(const ::testing::TestParamInfo<std::tuple<Size, const char*, bool>>& p) {
    const Size size = std::get<0>(p.param);
    return std::to_string(size.width) + "x" + std::to_string(size.height) + "_" + std::get<1>(p.param) +
           (std::get<2>(p.param) ? "_large" : "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, MenuLayoutTest,
                         ::testing::Combine(kSizes, ::testing::Values("en", "de"), ::testing::Bool()),
                         ParamName);
INSTANTIATE_TEST_SUITE_P(Sizes, LevelPreviewTest,
                         ::testing::Combine(kSizes, ::testing::Values("en"), ::testing::Values(false)),
                         ParamName);

}  // namespace
}  // namespace stepstone::test
