// Undo through the HUD on every shipped solution: each action taken back gives exactly the frame it was
// taken from, and done again it leads to the same end as the solution without an undo.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "mechanics/blocks/MoveAbleGround.h"
#include "mechanics/exits/Door.h"
#include "mechanics/weights/DragableObject.h"
#include "tests/LevelReplay.h"

namespace stepstone::test {
namespace {

constexpr const char* kUndo = "GameplayHUD/GameplayPanel/UndoButton";

// What the puzzle stands at: the character, the blocks that move, the keys, the door, the game state.
// `cell` rounds places to whole cells, for ends reached on different frames (the character may be a
// step further into the exit's cell).
std::string Digest(const World& world, bool cell) {
    std::ostringstream out;
    auto put = [&](Vec3 p) {
        if (cell) p = {std::round(p.x) + 0.0f, std::round(p.y) + 0.0f, std::round(p.z) + 0.0f};
        out << p.x << ' ' << p.y << ' ' << p.z << ';';
    };
    // At the end the character is still stepping onto the exit, part-way between cells at a frame that
    // shifts with each undo; reaching the exit is what the finished replay already proves.
    if (!cell && PlayerController::Instance) put(PlayerController::Instance->Owner().Position());
    for (const MoveAbleGround* block : world.FindObjectsOfType<MoveAbleGround>())
        put(block->Owner().Position());
    for (const DragableObject* piece : world.FindObjectsOfType<DragableObject>())
        put(piece->Owner().Position());
    if (LevelManager::Instance) out << "keys " << LevelManager::Instance->collectedKeys;
    for (const Door* door : world.FindObjectsOfType<Door>()) out << " door " << door->isUnlocked;
    if (!cell && GameManager::Instance)
        out << " state " << static_cast<int>(GameManager::Instance->gameState);
    return out.str();
}

bool IsAction(const SolutionStep& step) {
    return step.kind == SolutionStepKind::Tap || step.kind == SolutionStepKind::Drag ||
           step.kind == SolutionStepKind::Press || step.kind == SolutionStepKind::Slide;
}

struct UndoRun {
    ReplayStatus status = ReplayStatus::Running;
    std::string outcome;
    std::string end;  // the cell digest at the end
    int undone = 0;
};

// Plays the solution; with `undoEach`, every action, once the game takes orders again, is taken back
// with the HUD's Undo and then done again.
UndoRun Play(const std::filesystem::path& file, bool undoEach) {
    Solution solution;
    std::string error;
    EXPECT_TRUE(solution.Load(file, &error)) << error;
    GameWorld game(GameAssets(),
                   FreshFolder("undo-" + file.stem().string() + (undoEach ? "-each" : "-none")));
    World& world = game.world;
    EXPECT_TRUE(world.LoadSceneNow("InitScene"));
    auto replay = std::make_unique<Replay>(world, solution);
    std::size_t offset = 0;  // where `replay`'s steps begin in the solution
    HeadlessLoop loop(world);
    std::vector<std::string> digests;  // the exact digest after each journalled frame
    std::vector<bool> undone(solution.steps.size());
    int actions = 0;
    UndoRun run;
    while (run.status == ReplayStatus::Running && !world.QuitRequested()) {
        const std::size_t before = offset + replay->StepIndex();
        loop.RunFrame(replay->NextFrameInput());
        run.status = replay->AfterFrame();
        const std::size_t after = offset + replay->StepIndex();
        if (world.ActiveSceneName() == "PlayScene" && world.JournalFrames() > 0) {
            digests.resize(world.JournalFrames() - 1);
            digests.push_back(Digest(world, false));
        }
        const int marked = std::exchange(actions, world.UndoableActions());
        if (!undoEach || run.status != ReplayStatus::Running || actions <= marked) continue;
        std::size_t action = after;
        for (std::size_t s = before; s < after && s < solution.steps.size(); ++s)
            if (IsAction(solution.steps[s])) action = s;
        if (action == after) {
            ADD_FAILURE() << file << ": an action was marked with no gesture or control of the solution";
            break;
        }
        if (undone[action]) continue;
        undone[action] = true;
        SCOPED_TRACE(testing::Message() << file << " line " << solution.steps[action].line);
        // Taken back once it is offered: when the game takes orders again (a dragged block settles first).
        for (int wait = 0; wait < 600 && !world.Find(kUndo); ++wait) loop.RunFrame();
        if (!PressButton(world, kUndo)) {
            ADD_FAILURE() << "Undo is not offered after the action";
            break;
        }
        loop.RunFrame();
        ++run.undone;
        EXPECT_EQ(world.UndoableActions(), actions - 1);
        actions = world.UndoableActions();
        if (world.JournalFrames() == 0 || world.JournalFrames() > digests.size()) {
            ADD_FAILURE() << "the undo went to frame " << world.JournalFrames();
            break;
        }
        // The digest after the frames before the press: the frame the press came in.
        EXPECT_EQ(Digest(world, false), digests[world.JournalFrames() - 1]) << "not the frame of the press";
        digests.resize(world.JournalFrames());
        // Done again: the rest of the solution, from this action, on the level as it stands.
        Solution rest = solution;
        rest.steps.erase(rest.steps.begin(), rest.steps.begin() + static_cast<std::ptrdiff_t>(action));
        replay = std::make_unique<Replay>(world, rest, ReplayStart::InLevel);
        offset = action;
    }
    while (run.status == ReplayStatus::Running && !world.QuitRequested()) {
        loop.RunFrame(replay->NextFrameInput());
        run.status = replay->AfterFrame();
    }
    run.outcome = replay->Outcome();
    run.end = Digest(world, true);
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
    return run;
}

class UndoEveryAction : public ::testing::TestWithParam<Shipped> {};

TEST_P(UndoEveryAction, GivesThePressedFrameAndTheSameEnd) {
    const std::filesystem::path file = ShippedLevelFile(GetParam().chapter, GetParam().level, ".solution");
    const UndoRun plain = Play(file, false);
    ASSERT_EQ(plain.status, ReplayStatus::Finished) << plain.outcome;
    const UndoRun undone = Play(file, true);
    EXPECT_EQ(undone.status, ReplayStatus::Finished) << undone.outcome;
    EXPECT_GT(undone.undone, 0);
    EXPECT_EQ(undone.end, plain.end);
}

INSTANTIATE_TEST_SUITE_P(Levels, UndoEveryAction, ::testing::ValuesIn(ShippedSolutions()), ShippedName);

// On a desktop, Backspace and Z undo as the button does, in play only.
TEST(UndoTest, BackspaceAndZTakeTheLastActionBack) {
    Solution solution;
    std::string error;
    ASSERT_TRUE(solution.Load(ShippedLevelFile(2, 5, ".solution"), &error)) << error;
    GameWorld game(GameAssets(), FreshFolder("undo-keys"));
    World& world = game.world;
    ASSERT_TRUE(world.LoadSceneNow("InitScene"));
    HeadlessLoop loop(world);
    for (const char* key : {"Backspace", "Z"}) {
        SCOPED_TRACE(key);
        Replay replay(world, solution,
                      world.ActiveSceneName() == "PlayScene" ? ReplayStart::InLevel : ReplayStart::Boot);
        while (replay.Status() == ReplayStatus::Running && world.UndoableActions() == 0) {
            loop.RunFrame(replay.NextFrameInput());
            replay.AfterFrame();
        }
        for (int wait = 0; wait < 600 && !world.Find(kUndo); ++wait) loop.RunFrame();
        ASSERT_EQ(world.UndoableActions(), 1);
        InputEvent down;
        down.kind = InputEventKind::KeyDown;
        down.key = key;
        InputEvent up = down;
        up.kind = InputEventKind::KeyUp;
        loop.RunFrame(std::vector<InputEvent>{down});
        loop.RunFrame(std::vector<InputEvent>{up});
        EXPECT_EQ(world.UndoableActions(), 0);
        EXPECT_EQ(world.Find(kUndo), nullptr);
    }
}

// Undo is offered in play only: not while the level rises, nor once it is lost or finished.
TEST(UndoTest, IsRefusedDuringTheBuildUpAfterALossAndAtTheExit) {
    // One play stands in a beam until it kills; the solution reaches the exit.
    for (const char* extension : {".beam", ".solution"}) {
        SCOPED_TRACE(extension);
        Solution solution;
        std::string error;
        if (std::string(extension) == ".beam")
            ASSERT_TRUE(solution.Parse("level 2 1\nwait playing\ntap 2 0.5 2\nwait still\nwait 400\n", "beam",
                                       &error))
                << error;
        else
            ASSERT_TRUE(solution.Load(ShippedLevelFile(2, 1, extension), &error)) << error;
        GameWorld game(GameAssets(), FreshFolder(std::string("undo-refused") + extension));
        World& world = game.world;
        ASSERT_TRUE(world.LoadSceneNow("InitScene"));
        Replay replay(world, solution);
        HeadlessLoop loop(world);
        bool sawBuildUp = false;
        const auto ended = [&] {
            return world.ActiveSceneName() == "PlayScene" && GameManager::Instance &&
                   (GameManager::Instance->gameState == GameState::GameOver ||
                    replay.Status() == ReplayStatus::Finished);
        };
        while (replay.Status() == ReplayStatus::Running && !ended()) {
            loop.RunFrame(replay.NextFrameInput());
            replay.AfterFrame();
            if (world.ActiveSceneName() == "PlayScene" && GameManager::Instance &&
                GameManager::Instance->gameState == GameState::Intro) {
                sawBuildUp = true;
                EXPECT_EQ(world.Find(kUndo), nullptr) << "shown during the build-up";
            }
        }
        ASSERT_TRUE(ended()) << replay.Outcome() << " in state "
                             << (GameManager::Instance ? int(GameManager::Instance->gameState) : -1);
        EXPECT_TRUE(sawBuildUp);
        EXPECT_GT(world.UndoableActions(), 0);
        const std::size_t frames = world.JournalFrames();
        loop.RunFrame();
        EXPECT_FALSE(PressButton(world, kUndo));
        loop.RunFrame();
        EXPECT_EQ(world.JournalFrames(), frames + 2) << "the level was played again";
    }
}

}  // namespace
}  // namespace stepstone::test
