// The hint through the HUD: asked for in the pause panel it marks the shipped solution's next action on
// the level, off the solution it suggests Undo or Retry, and after two retries it shows on its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "tests/LevelReplay.h"
#include "ui/LevelHint.h"

namespace stepstone::test {
namespace {

constexpr const char* kPause = "GameplayHUD/GameplayPanel/PauseButton";
constexpr const char* kBox = "GameplayHUD/PausePanel/Box/";

bool IsLevelAction(const SolutionStep& step) {
    return ((step.kind == SolutionStepKind::Tap || step.kind == SolutionStepKind::Drag) && !step.onScreen) ||
           step.kind == SolutionStepKind::Press || step.kind == SolutionStepKind::Slide;
}

bool SameCell(Vec3 a, Vec3 b) {
    return std::round(a.x) == std::round(b.x) && std::round(a.z) == std::round(b.z) &&
           std::fabs(a.y - b.y) < 0.75f;
}

// A shipped level played by its solution's steps up to `steps` actions, then left to stand.
class HintedLevel {
  public:
    HintedLevel(int chapter, int level, const std::string& run)
        : game(GameAssets(), FreshFolder("hint-" + run)), loop(game.world) {
        std::string error;
        EXPECT_TRUE(solution.Load(ShippedLevelFile(chapter, level, ".solution"), &error)) << error;
        EXPECT_TRUE(game.world.LoadSceneNow("InitScene"));
    }

    // Plays the solution until `actions` of its actions are done and the game takes orders again.
    void PlayActions(int actions, Solution script) {
        int done = 0;
        std::size_t cut = 0;
        for (; cut < script.steps.size(); ++cut) {
            if (IsLevelAction(script.steps[cut]) && done++ == actions) break;
        }
        script.steps.resize(cut);
        Replay replay(game.world, script);
        while (replay.Status() == ReplayStatus::Running && replay.StepIndex() < script.steps.size()) {
            loop.RunFrame(replay.NextFrameInput());
            replay.AfterFrame();
        }
        Settle();
    }

    void Settle() {
        for (int frame = 0; frame < 600 && !Playing(); ++frame) loop.RunFrame();
        loop.RunFrame();
    }

    bool Playing() const {
        return game.world.ActiveSceneName() == "PlayScene" && GameManager::Instance &&
               GameManager::Instance->gameState == GameState::Playing && PlayerController::Instance;
    }

    // Pause, then a press of the pause panel's button.
    bool PressInPausePanel(const std::string& button) {
        if (!PressButton(game.world, kPause)) return false;
        loop.RunFrames(30);
        const bool pressed = PressButton(game.world, kBox + button);
        loop.RunFrames(60);
        return pressed;
    }

    LevelHint* Hint() const { return game.world.FindObjectOfType<LevelHint>(); }
    std::string Line() const {
        const SceneObject* text = game.world.Find("GameplayHUD/GameplayPanel/HintLine/Text");
        return text ? text->GetComponent<Text>()->text : "";
    }
    std::vector<SolutionStep> Actions() const {
        std::vector<SolutionStep> actions;
        for (const SolutionStep& step : solution.steps)
            if (IsLevelAction(step)) actions.push_back(step);
        return actions;
    }

    Solution solution;
    GameWorld game;
    HeadlessLoop loop;
};

class HintOnAFreshLevel : public ::testing::TestWithParam<Shipped> {};

// Asked for before any action, the hint marks the solution's first action: the point to tap, or the
// block to drag and, smaller, where it goes; a control is named in the line.
TEST_P(HintOnAFreshLevel, MarksTheFirstActionOfTheSolution) {
    const auto [chapter, level] = GetParam();
    HintedLevel play(chapter, level, "fresh-" + std::to_string(chapter) + "-" + std::to_string(level));
    play.PlayActions(0, play.solution);
    ASSERT_TRUE(play.Playing());
    ASSERT_TRUE(play.PressInPausePanel("HintButton"));
    LevelHint* hint = play.Hint();
    ASSERT_TRUE(hint && hint->Shown());
    const SolutionStep first = play.Actions().at(0);
    const auto& markers = hint->Markers();
    switch (first.kind) {
        case SolutionStepKind::Tap:
            ASSERT_EQ(markers.size(), 1u);
            EXPECT_TRUE(SameCell(markers[0]->Position(), first.from));
            EXPECT_EQ(play.Line(), "@hint.tap");
            break;
        case SolutionStepKind::Drag:
            ASSERT_EQ(markers.size(), 2u);
            EXPECT_TRUE(SameCell(markers[0]->Position(), first.from));
            EXPECT_TRUE(SameCell(markers[1]->Position(), first.to));
            EXPECT_EQ(play.Line(), "@hint.drag");
            break;
        default:
            EXPECT_TRUE(markers.empty());
            EXPECT_NE(play.Line().find("@hint."), std::string::npos);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, HintOnAFreshLevel, ::testing::ValuesIn(ShippedSolutions()), ShippedName);

// Chapter 2 level 9 begins with a walk: after it, a walk to where the character stands leaves the solution,
// and the hint, still asked for in the pause panel, suggests Undo or Retry and marks nothing. Undone,
// the hint marks the solution's next spot again; an undo counts no retry.
TEST(HintTest, OffTheSolutionItSuggestsUndoOrRetry) {
    HintedLevel play(2, 9, "off");
    const std::vector<SolutionStep> actions = play.Actions();
    ASSERT_EQ(actions.at(0).kind, SolutionStepKind::Tap);
    ASSERT_FALSE(SameCell(actions.at(1).from, actions.at(0).from));
    play.PlayActions(1, play.solution);
    Solution again = play.solution;
    again.steps = {};
    // A walk to where the character stands: a step the solution does not take.
    SolutionStep tap = actions[0];
    tap.from = PlayerController::Instance->Owner().Position();
    ASSERT_FALSE(SameCell(tap.from, actions[1].from));
    again.steps.push_back(tap);
    Replay replay(play.game.world, again, ReplayStart::InLevel);
    for (int frame = 0; frame < 10 && replay.StepIndex() < again.steps.size(); ++frame) {
        play.loop.RunFrame(replay.NextFrameInput());
        replay.AfterFrame();
    }
    play.Settle();
    ASSERT_EQ(LevelManager::Instance->actionsTaken.size(), 2u);
    ASSERT_TRUE(play.PressInPausePanel("HintButton"));
    EXPECT_TRUE(play.Hint()->Shown());
    EXPECT_TRUE(play.Hint()->Markers().empty());
    EXPECT_EQ(play.Line(), "@hint.off_the_way");

    const int retries = DataManager::Instance->levelRetries;
    ASSERT_TRUE(PressButton(play.game.world, "GameplayHUD/GameplayPanel/UndoButton"));
    play.Settle();
    EXPECT_EQ(LevelManager::Instance->actionsTaken.size(), 1u);
    EXPECT_EQ(DataManager::Instance->levelRetries, retries) << "an undo counted as a retry";
    ASSERT_TRUE(play.PressInPausePanel("HintButton"));
    ASSERT_EQ(play.Hint()->Markers().size(), 1u);
    EXPECT_TRUE(SameCell(play.Hint()->Markers()[0]->Position(), actions[1].from));
}

// Begun the third time in a row (two retries), the level shows its hint by itself once play begins;
// with reduced motion its marker keeps its size instead of pulsing.
TEST(HintTest, AfterTwoRetriesItShowsOnItsOwnAndPulsesUnlessMotionIsReduced) {
    HintedLevel play(2, 5, "retries");
    play.PlayActions(0, play.solution);
    for (int retry = 0; retry < LevelHint::RetriesBeforeHint; ++retry) {
        SCOPED_TRACE(retry);
        ASSERT_TRUE(play.Playing());
        EXPECT_FALSE(play.Hint()->Shown()) << "shown before two retries";
        ASSERT_TRUE(play.PressInPausePanel("RetryButton"));
        for (int frame = 0; frame < 900 && !(play.Playing() && LevelManager::Instance->levelCount == 5);
             ++frame)
            play.loop.RunFrame();
        play.Settle();
    }
    EXPECT_EQ(DataManager::Instance->levelRetries, LevelHint::RetriesBeforeHint);
    LevelHint* hint = play.Hint();
    ASSERT_TRUE(hint && hint->Shown());
    ASSERT_EQ(hint->Markers().size(), 1u);
    EXPECT_TRUE(SameCell(hint->Markers()[0]->Position(), play.Actions().at(0).from));

    const auto sizes = [&] {
        std::vector<float> seen;
        for (int frame = 0; frame < 40; ++frame) {
            play.loop.RunFrame();
            seen.push_back(hint->Markers().at(0)->localScale.x);
        }
        return seen;
    };
    const std::vector<float> pulsing = sizes();
    EXPECT_NE(*std::min_element(pulsing.begin(), pulsing.end()),
              *std::max_element(pulsing.begin(), pulsing.end()));
    DataManager::Instance->reducedMotion = true;
    hint->Show();
    const std::vector<float> still = sizes();
    EXPECT_EQ(*std::min_element(still.begin(), still.end()), *std::max_element(still.begin(), still.end()));
}

}  // namespace
}  // namespace stepstone::test
