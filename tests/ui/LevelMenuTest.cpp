// The level grid of a finished chapter in the shipped menu: its previews, arrows and swipes, the replay
// through the progress model's replay choice, and the progress bar.

#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/Solution.h"
#include "game/Replay.h"
#include "platform/app/headless/HeadlessLoop.h"
#include "platform/render/Render.h"
#include "tests/MenuFixture.h"
#include "ui/ChapterMenuUI.h"
#include "ui/LevelMenuUI.h"
#include "ui/MenuMotion.h"

namespace stepstone::test {
namespace {

// Ends in a slash so that Arrow can append a bare button name: "NextLevel" becomes
// "MenuUI/LevelUI/NextLevel".
constexpr const char* kGrid = "MenuUI/LevelUI/";

// Tests start with OpenGrid, which sets the saved progress, opens the menu and leaves the grid
// open with `grid` set. Preview reads through that pointer, so it must not be called earlier. Most
// waits are in game seconds, long enough for the menu's movements to end before the next press.
class LevelMenuTest : public MenuSceneTest {
  protected:
    // The carousel with progress in `progressChapter`, its play-again pressed on `chapter`.
    void OpenGrid(int progressChapter, int chapter) {
        Launch();
        // The preference matches data->chapterCount below, which keeps a chapter reveal from
        // covering the menu. Both are written after Launch, which makes the world and data, and
        // before Open, so the menu starts from them.
        world().prefs.SetInt("CurrentChapter", progressChapter);
        data->chapterCount = progressChapter;
        data->levelCount = 4;
        Open();
        grid = world().FindObjectOfType<LevelMenuUI>();
        ASSERT_NE(grid, nullptr);
        Browse(chapter);
    }
    // Walks the carousel backwards only: from progress in chapter 3, reaching chapter 1 takes two
    // presses. A chapter above the one on show would skip the loop and open the grid of the shown
    // chapter instead. The function returns void because gtest's ASSERT macros leave it with a
    // plain return.
    void Browse(int chapter) {
        ChapterMenuUI& carousel = *world().FindObjectOfType<ChapterMenuUI>();
        while (carousel.chapterPreview > chapter) {
            ASSERT_TRUE(Press("MenuUI/MenuPanel/ChapterUI/PreviousChapter"));
            game->Seconds(2);
        }
        ASSERT_TRUE(Press("MenuUI/MenuPanel/ChapterUI/PlayAgainButton"));
        game->Seconds(3);
        ASSERT_TRUE(Shown("MenuUI/LevelUI")) << "the grid is open";
    }
    // Both numbers index the lists directly, so chapter 1, level 1 is entry 1 and not entry 0. A
    // number past the end throws from at(); the reference held there may still yield null, which
    // the preview test checks for.
    SceneObject* Preview(int chapter, int level) {
        return grid->levelCount.at(static_cast<std::size_t>(chapter))
            .levelObject.at(static_cast<std::size_t>(level))
            .Get();
    }
    Button& Arrow(const char* name) { return Control<Button>(std::string(kGrid) + name); }

    LevelMenuUI* grid = nullptr;
};

TEST_F(LevelMenuTest, OpensOnLevelOneAndTheArrowsStopAtEitherEnd) {
    OpenGrid(2, 1);
    EXPECT_EQ(grid->levelPreview, 1);
    // The counter alone would not show that the preview moved. A local height of -1 or more is the
    // sign used throughout these tests that it has risen into view.
    EXPECT_GE(Preview(1, 1)->localPosition.y, -1);
    EXPECT_TRUE(Arrow("PreviousLevel").interactable) << "as the scene data left it";
    EXPECT_FALSE(Shown("MenuUI/MenuPanel/ChapterUI")) << "the carousel's controls step aside";
    EXPECT_TRUE(Arrow("BackButton").interactable);

    ASSERT_TRUE(Arrow("NextLevel").Press());
    // Checked before any frame runs, so the press itself has to disable Back, not a later update.
    EXPECT_FALSE(Arrow("BackButton").interactable) << "no closing while a level moves";
    game->Seconds(2);
    EXPECT_EQ(grid->levelPreview, 2);
    EXPECT_FALSE(Preview(1, 1)->ActiveSelf());
    EXPECT_GE(Preview(1, 2)->localPosition.y, -1);
    // The first index is the chapter and the second the level: the camera's background must have
    // reached the colour of chapter 1, level 2.
    EXPECT_TRUE(
        MenuMotion::SameColour(world().MainCamera()->backgroundColor, grid->levelCount[1].targetColor[2]));
    ASSERT_TRUE(Arrow("PreviousLevel").Press());
    game->Seconds(2);
    EXPECT_EQ(grid->levelPreview, 1);
    // Returning to level 1 switches this arrow off, although it was still on when the grid opened
    // at the same level.
    EXPECT_FALSE(Arrow("PreviousLevel").interactable);

    // Nine presses, from level 1 to level 10, each given two seconds to settle.
    for (int level = 2; level <= 10; ++level) {
        ASSERT_TRUE(Arrow("NextLevel").Press()) << level;
        game->Seconds(2);
    }
    EXPECT_EQ(grid->levelPreview, 10);
    EXPECT_FALSE(Arrow("NextLevel").interactable);
    // From x 500 to x 100 is a drag to the left, which asks for the next level; the opposite drag
    // below asks for the previous one.
    Swipe({500, 300}, {100, 300});
    game->Seconds(1);
    EXPECT_EQ(grid->levelPreview, 10) << "a swipe to the left at level 10 does nothing";
    EXPECT_GE(Preview(1, 10)->localPosition.y, -1);
    Swipe({100, 300}, {500, 300});
    game->Seconds(2);
    EXPECT_EQ(grid->levelPreview, 9) << "and one to the right goes back";
    ASSERT_TRUE(Press("MenuUI/MenuPanel/SettingsButton"));
    Swipe({100, 300}, {500, 300});  // a slider dragged on the settings screen
    game->Seconds(2);
    EXPECT_EQ(grid->levelPreview, 9) << "the grid behind the settings stays put";
    // gtest builds the message only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(game->errors.empty()) << game->errors.front();
}

// A move reversed before it ends settles on the level last asked for, and Back answers again.
TEST_F(LevelMenuTest, AMoveReversedHalfWaySettlesOnTheLevelLastAskedFor) {
    OpenGrid(2, 1);
    // All three gaps are shorter than the two seconds other tests allow for a move, so the
    // reversal comes early, midway or late. The passes share one grid, so each must end on level 1
    // for the next to start correctly.
    for (float gap : {0.1f, 0.4f, 0.8f}) {
        SCOPED_TRACE(gap);
        ASSERT_TRUE(Arrow("NextLevel").Press());
        game->Seconds(gap);
        ASSERT_TRUE(Arrow("PreviousLevel").Press());
        game->Seconds(3);
        EXPECT_EQ(grid->levelPreview, 1);
        EXPECT_GE(Preview(1, 1)->localPosition.y, -1);
        EXPECT_TRUE(Preview(1, 1)->ActiveSelf());
        EXPECT_FALSE(Preview(1, 2)->ActiveSelf());
        EXPECT_TRUE(MenuMotion::SameColour(world().MainCamera()->backgroundColor,
                                           grid->levelCount[1].targetColor[1]));
        EXPECT_TRUE(Arrow("BackButton").interactable);
        EXPECT_TRUE(Arrow("NextLevel").interactable);
    }
    ASSERT_TRUE(Arrow("BackButton").Press());
    game->Seconds(3);
    EXPECT_FALSE(Shown("MenuUI/LevelUI"));
}

TEST_F(LevelMenuTest, TheGridKeepsItsLevelAcrossChapters) {
    // Progress in chapter 3 leaves chapters 1 and 2 finished, so both can open their grids.
    OpenGrid(3, 1);
    for (int level = 2; level <= 7; ++level) {
        ASSERT_TRUE(Arrow("NextLevel").Press());
        game->Seconds(2);
    }
    ASSERT_TRUE(Arrow("BackButton").Press());
    game->Seconds(3);
    EXPECT_FALSE(Shown("MenuUI/LevelUI"));
    EXPECT_TRUE(Shown("MenuUI/MenuPanel/ChapterUI")) << "back in the carousel";
    EXPECT_FALSE(Shown("Levels"));

    ASSERT_TRUE(Press("MenuUI/MenuPanel/ChapterUI/NextChapter"));
    game->Seconds(2);
    ASSERT_TRUE(Press("MenuUI/MenuPanel/ChapterUI/PlayAgainButton"));
    game->Seconds(3);
    EXPECT_EQ(grid->chapterPreview, 2);
    EXPECT_EQ(grid->levelPreview, 7);
    EXPECT_TRUE(Preview(2, 7)->ActiveInHierarchy());
    EXPECT_GE(Preview(2, 7)->localPosition.y, -1);
    // A level still being made shows its stand-in and cannot be replayed.
    const bool exists = world().resources.Load(LevelManager::LevelPath(2, 7)) != nullptr;
    // The expectation follows the assets: with the level present the button is enabled and reads
    // "Play", without it disabled and "C. soon...". Adding or removing that level needs no change
    // here.
    EXPECT_EQ(grid->LevelExists(7), exists);
    Button& play = Arrow("PlayButton");
    EXPECT_EQ(play.interactable, exists);
    EXPECT_EQ(world().strings.Resolve(play.label), exists ? "Play" : "C. soon...");
    EXPECT_TRUE(game->errors.empty()) << game->errors.front();
}

// A preview is the level itself, built from its template, with nothing that moves, plays or collides.
TEST_F(LevelMenuTest, PreviewsAreTheLevelsWithoutTheirBehaviours) {
    OpenGrid(2, 1);
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        SceneObject* preview = Preview(1, level);
        ASSERT_NE(preview, nullptr);
        ASSERT_EQ(preview->ChildCount(), 1);
        SceneObject& built = *preview->GetChild(0);
        EXPECT_EQ(built.name, "Level_" + std::to_string(level));
        int shapes = 0;
        // A depth-first walk with its own stack, starting at the level's root so that the root's
        // components are checked too.
        std::vector<const SceneObject*> stack{&built};
        while (!stack.empty()) {
            const SceneObject* o = stack.back();
            stack.pop_back();
            for (const auto& c : o->Components()) {
                // The comparison adds one for each mesh renderer; sprites are allowed but not
                // counted.
                shapes += dynamic_cast<const MeshRenderer*>(c.get()) != nullptr;
                EXPECT_TRUE(dynamic_cast<const MeshRenderer*>(c.get()) ||
                            dynamic_cast<const Sprite*>(c.get()))
                    << o->PathFrom() << " keeps a " << world().types.Of(*c)->name;
            }
            for (const SceneObject* child : o->Children()) stack.push_back(child);
        }
        // Without this an empty level would pass the loop above, having no component to object to.
        EXPECT_GT(shapes, 10) << "the level's blocks are there";
        ASSERT_NE(built.FindChild("BaseGround"), nullptr);
        EXPECT_EQ(built.FindChild("Tutorial"), nullptr) << "the prompts stay out";
        EXPECT_FLOAT_EQ(built.localScale.x, LevelMenuUI::PreviewScale);
    }
}

// The replayed level, 1-3, differs from the progress, 2-4, in both numbers, so a value written to
// the wrong pair shows up.
TEST_F(LevelMenuTest, ReplayingLevelThreeLeavesTheProgressAlone) {
    OpenGrid(2, 1);
    for (int level = 2; level <= 3; ++level) {
        ASSERT_TRUE(Arrow("NextLevel").Press());
        game->Seconds(2);
    }
    ASSERT_TRUE(Arrow("PlayButton").Press());
    // The choice is recorded by the press itself; the scene changes only after the fade that is
    // waited for below.
    EXPECT_TRUE(data->isPlayingAgain);
    EXPECT_EQ(data->chapterCountAgain, 1);
    EXPECT_EQ(data->levelCountAgain, 3);
    EXPECT_EQ(data->chapterCount, 2);
    EXPECT_EQ(data->levelCount, 4);
    EXPECT_EQ(GameManager::Instance->gameState, GameState::GameOver) << "the faded change has begun";
    game->Seconds(2.2f);
    ASSERT_EQ(world().ActiveSceneName(), "PlayScene");
    game->Frames(1);
    ASSERT_TRUE(LevelManager::Instance);
    EXPECT_EQ(LevelManager::Instance->chapterCount, 1);
    EXPECT_EQ(LevelManager::Instance->levelCount, 3);
}

// From the boot scene: the grid of chapter 1, a replay of level 3 played through its solution, and back
// in the menu with the progress as it was.
TEST(LevelMenuRunTest, AReplayFromTheGridEndsInTheMenuWithTheProgressUnchanged) {
    const std::filesystem::path saves = FreshFolder("data");
    GameWorld game(GameAssets(), saves);
    HeadlessLoop loop(game.world);
    World& world = game.world;
    world.prefs.SetInt("FirstPlay", 1);
    world.prefs.SetInt("PRIVACY", 1);
    world.prefs.SetInt("RATE", 1);
    world.prefs.SetInt("CurrentChapter", 2);
    ASSERT_TRUE(world.LoadSceneNow("InitScene"));
    loop.RunFrames(1);
    // This reference is used until the end of the test, so the DataManager has to outlive the
    // changes to the menu, the level and back.
    DataManager& data = *DataManager::Instance;
    data.chapterCount = 2;
    data.levelCount = 5;
    // The limit is in frames: 300, or five seconds at sixty a second. The fixed waits below use
    // the same rate, 120 frames for a turn and 180 for the grid to open.
    ASSERT_TRUE(loop.RunUntil([&] { return world.ActiveSceneName() == "MenuScene"; }, 60 * 5));
    loop.RunFrames(90);
    auto press = [&](const char* path) { return PressButton(world, path); };
    ASSERT_TRUE(press("MenuUI/MenuPanel/ChapterUI/PreviousChapter"));
    loop.RunFrames(120);
    ASSERT_TRUE(press("MenuUI/MenuPanel/ChapterUI/PlayAgainButton"));
    loop.RunFrames(180);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(press("MenuUI/LevelUI/NextLevel"));
        loop.RunFrames(120);
    }
    ASSERT_TRUE(press("MenuUI/LevelUI/PlayButton"));
    ASSERT_TRUE(loop.RunUntil(
        [&] { return world.ActiveSceneName() == "PlayScene" && LevelManager::Instance; }, 60 * 5));

    Solution solution;
    std::string error;
    ASSERT_TRUE(solution.Load(ShippedLevelFile(1, 3, ".solution"), &error)) << error;
    // The menu has already opened the level, so the replay begins inside it.
    Replay replay(world, solution, ReplayStart::InLevel);
    ASSERT_EQ(loop.Run(replay), ReplayStatus::Finished) << replay.Outcome();
    ASSERT_TRUE(loop.RunUntil([&] { return world.ActiveSceneName() == "MenuScene"; }, 60 * 5))
        << "the end of a replay leads back to the menu";
    EXPECT_FALSE(data.isPlayingAgain);
    EXPECT_EQ(data.chapterCount, 2);
    EXPECT_EQ(data.levelCount, 5);
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

// One case: the saved chapter and level, then the expected bar. The percent is compared as it
// stands, while the name goes through the string table first.
struct Progress {
    int chapter, level;
    float fill;
    const char *percent, *name;
};

// WithParamInterface adds only the parameter, since MenuSceneTest already brings the gtest base
// class.
class ProgressBarTest : public MenuSceneTest, public ::testing::WithParamInterface<Progress> {};

TEST_P(ProgressBarTest, ShowsTheShareOfTheChapterAndItsName) {
    const Progress& p = GetParam();
    Launch();
    world().prefs.SetInt("CurrentChapter", p.chapter);  // no reveal covers the menu
    world().prefs.SetInt("RATE", 1);
    data->chapterCount = p.chapter;
    data->levelCount = p.level;
    Open();
    const std::string bar = "MenuUI/MenuPanel/Progress/";
    EXPECT_FLOAT_EQ(Control<Image>(bar + "Bar/Fill").fillAmount, p.fill);
    EXPECT_EQ(Control<Text>(bar + "Percent").text, p.percent);
    EXPECT_EQ(world().strings.Resolve(Control<Text>(bar + "Journey").text), world().strings.Resolve(p.name));
}

// The fill counts levels finished before the current one, out of ten: level 4 gives (4 - 1) / 10 =
// 0.3, and level 10 gives 0.9, not a full bar. Chapter 5, level 1 is the exception: it shows 100%
// and the finished name, where level 1 of chapter 1 shows 0%.
INSTANTIATE_TEST_SUITE_P(Levels, ProgressBarTest,
                         ::testing::Values(Progress{1, 4, 0.3f, "30%", "The Beginning"},
                                           Progress{1, 1, 0, "0%", "The Beginning"},
                                           Progress{3, 10, 0.9f, "90%", "Color Quest"},
                                           Progress{2, 6, 0.5f, "50%", "Night Mystery"},
                                           Progress{5, 1, 1, "100%", ProgressBar::FinishedName}));

}  // namespace
}  // namespace stepstone::test
