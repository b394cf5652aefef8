// Floor buttons: the hidden block, the character stepping on the button, the rise and the rebuild rule.

#include <gtest/gtest.h>

#include "mechanics/blocks/GroundMoveFeature.h"
#include "platform/animation/Animator.h"
#include "tests/BlocksFixture.h"

namespace stepstone::test {
namespace {

// Drives a floor button in a loaded level and checks the block that it raises. LoadLevel finds the
// button and its block, StepOnButton sends the character onto the button by a tap, and the tests
// then advance time and compare positions, sounds and the mesh version. The parameterized suite
// shares the fixture but calls TriggerMovement itself, so no walk is needed there. LoadLevel has
// to run before button or riser is used, as both are null until then.
class GroundMoveFeatureTest : public BlocksTest {
  protected:
    // Returns void because the ASSERT macros need that. A failed one leaves just this helper, and
    // the test body goes on after it.
    void LoadLevel() {
        Load("BlockLevel.json");
        ASSERT_TRUE(game.errors.empty()) << game.errors.front();
        SceneObject* object = game.world.Find("BlockLevel/Level/FloorButton");
        ASSERT_TRUE(object);
        button = object->GetComponent<GroundMoveFeature>();
        riser = button->groundToMove.Get();
        ASSERT_TRUE(riser);
    }
    // From the ground just before the button, a tap on the button; frames until the character is on it.
    bool StepOnButton() {
        if (!Agent().Warp({0, 0.5f, 3})) return false;
        Down({0, 0.5f, 4});
        Up({0, 0.5f, 4});
        // The bound of 120 frames, two seconds at 60 frames a second, turns a walk that does not
        // arrive into a false result instead of an endless loop.
        for (int i = 0; i < 120 && !button->shouldMove; ++i) Frames(1);
        return button->shouldMove;
    }

    GroundMoveFeature* button = nullptr;
    SceneObject* riser = nullptr;
};

TEST_F(GroundMoveFeatureTest, TheBlockWaitsTenUnitsDownAndTheButtonWaitsForTheCharacter) {
    LoadLevel();
    EXPECT_TRUE(VecNear(button->targetPos, {0, 0, 5}));
    EXPECT_TRUE(VecNear(riser->Position(), {0, -10, 5}));
    ASSERT_TRUE(button->cubeAnim);
    EXPECT_FALSE(button->cubeAnim->IsEnabled());
    ASSERT_TRUE(button->navMeshBlocker);
    EXPECT_EQ(button->navMeshBlocker->Parent(), nullptr) << "detached from the button";
    EXPECT_TRUE(VecNear(button->navMeshBlocker->Position(), {0, 0, 5})) << "where it was placed";
    EXPECT_TRUE(button->navMeshBlocker->ActiveSelf());
    EXPECT_FALSE(button->shouldMove);
    Seconds(1);
    EXPECT_TRUE(VecNear(riser->Position(), {0, -10, 5})) << "nothing rises by itself";
}

TEST_F(GroundMoveFeatureTest, SteppingOnTheButtonRaisesTheBlockOnceAndTheCharacterWalksOverIt) {
    LoadLevel();
    // Without this flag the arrival would not rebuild the mesh and shouldMove would stay true, so
    // the checks after the rise would fail.
    level->levelContainsMoveableBlock = true;
    const uint64_t mesh = MeshVersion();
    WalkTo({0, 0.5f, 6});
    EXPECT_LT(player->Position().z, 1.6f) << "the far side cannot be reached yet";

    ASSERT_TRUE(StepOnButton());
    EXPECT_EQ(Played("buttontrigger"), 1);
    EXPECT_TRUE(button->cubeAnim->IsEnabled());
    // The two waits bracket the delay: 0.4 s is still before the half second, 0.4 + 0.15 = 0.55 s
    // is after it.
    Seconds(0.4f);
    EXPECT_EQ(Played("blockmove"), 0);
    Seconds(0.15f);
    EXPECT_EQ(Played("blockmove"), 1) << "half a second after the press";
    EXPECT_LT(button->cubeAnim->Owner().localPosition.y, 0.5f) << "the cap went down";

    Seconds(3);
    EXPECT_TRUE(VecNear(riser->Position(), {0, 0, 5}, 1e-6f)) << "set exactly onto its place";
    EXPECT_FALSE(button->navMeshBlocker->ActiveSelf());
    EXPECT_FALSE(button->shouldMove);
    EXPECT_NE(MeshVersion(), mesh);

    WalkTo({0, 0.5f, 3}, 1);
    WalkTo({0, 0.5f, 4}, 1);
    EXPECT_FALSE(button->shouldMove) << "a second contact does nothing";
    EXPECT_EQ(Played("buttontrigger"), 1);
    // One second is longer than the half-second delay, so a second rise started by mistake would
    // have sounded by now.
    Seconds(1);
    EXPECT_EQ(Played("blockmove"), 1);

    WalkTo({0, 0.5f, 6});
    EXPECT_TRUE(VecNear(player->Position(), {0, 0.5f, 6}, 0.1f)) << "walked over the risen block";
}

// One level set-up with its expected outcome; name becomes the suffix of the test's name.
struct RebuildCase {
    const char* name;
    bool levelManager, moveableBlock, detonator;
    bool rebuilds;
};

class GroundMoveFeatureRebuild : public GroundMoveFeatureTest,
                                 public ::testing::WithParamInterface<RebuildCase> {};

// Only a level whose walkable area changes anyway rebuilds; elsewhere the block is held on its place.
TEST_P(GroundMoveFeatureRebuild, TheMeshIsRebuiltOnArrivalOnlyInLevelsThatChange) {
    const RebuildCase& c = GetParam();
    // The flags are written first because level must not be used once its owner is destroyed.
    level->levelContainsMoveableBlock = c.moveableBlock;
    level->levelContainsDetonator = c.detonator;
    if (!c.levelManager) game.world.Destroy(&level->Owner());
    LoadLevel();
    const uint64_t mesh = MeshVersion();
    button->TriggerMovement();
    Seconds(3);
    EXPECT_TRUE(VecNear(riser->Position(), {0, 0, 5}, 1e-6f));
    EXPECT_FALSE(button->navMeshBlocker->ActiveSelf());
    EXPECT_EQ(MeshVersion() != mesh, c.rebuilds);
    EXPECT_EQ(button->shouldMove, !c.rebuilds);
    // Pushes the block 0.1 off its place so that one frame shows whether the button still holds it
    // there.
    riser->SetPosition({0, -0.1f, 5});
    Frames(1);
    if (c.rebuilds)
        EXPECT_TRUE(VecNear(riser->Position(), {0, -0.1f, 5})) << "left alone after arrival";
    else
        EXPECT_TRUE(VecNear(riser->Position(), {0, 0, 5})) << "still set onto its place every frame";
}

// NoLevelManager sets both flags to true, so its missing rebuild can be put down to the absent
// manager and not to the flags.
INSTANTIATE_TEST_SUITE_P(Levels, GroundMoveFeatureRebuild,
                         ::testing::Values(RebuildCase{"Plain", true, false, false, false},
                                           RebuildCase{"MoveableBlock", true, true, false, true},
                                           RebuildCase{"Detonator", true, false, true, true},
                                           RebuildCase{"NoLevelManager", false, true, true, false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace stepstone::test
