// Movable ground blocks, driven by pointer input over the game's own pieces: the press, the hold
// before a drag, the step grid and limits, the release with its snap, sound and navigation rebuild,
// the refusals, and linked blocks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mechanics/MoveAbleGround.h"
#include "platform/Animator.h"
#include "platform/Colliders.h"
#include "tests/BlocksFixture.h"

namespace stepstone::test {
namespace {

// Puts pointer input over loaded levels and checks where the blocks end up, the game state, the
// sounds and the version of the navigation mesh. A drag runs in stages: Down starts a 0.2 s timer,
// holding still lets it run until the state becomes ObjectMove, holding elsewhere pulls the block
// along, and Up snaps it to a step and returns the state to Playing, at once or after a delay.
// LoadLevel fills `slider` and `block` from BlockLevel; tests on LinkedBlocks look up their own
// lifts and leave both null.
class MoveAbleGroundTest : public BlocksTest {
  protected:
    void LoadLevel() {
        Load("BlockLevel.json");
        slider = game.world.Find("BlockLevel/Level/Slider");
        ASSERT_TRUE(slider);
        block = slider->GetComponent<MoveAbleGround>();
        ASSERT_TRUE(block);
        ASSERT_TRUE(game.errors.empty()) << game.errors.front();
    }
    // Press on the block's centre, hold the finger still past the hold time, move it to `to`, release.
    void Drag(SceneObject* which, Vec3 to, int frames = 40) {
        const Vec3 from = which->Position();
        Down(from);
        // Twelve frames are 0.2 s at 60 fps. The drag begins on the tenth, so the block is already
        // held when the finger moves.
        Hold(from, 12);
        // The block closes in on its target a part at a time, so it needs a good number of frames
        // here before the release.
        Hold(to, frames);
        Up(to);
    }
    // Casts down from y 5 to y -5 and returns the first object struck, or null over a gap.
    SceneObject* HitFromAbove(float x, float z) {
        RaycastHit hit;
        return game.world.physics.Raycast({{x, 5, z}, {0, -1, 0}}, hit, 10) ? hit.object : nullptr;
    }

    SceneObject* slider = nullptr;
    MoveAbleGround* block = nullptr;
};

TEST_F(MoveAbleGroundTest, DraggingBridgesTheGapAndTheCharacterWalksAcross) {
    LoadLevel();
    EXPECT_TRUE(block->isChecked);
    EXPECT_TRUE(VecNear(block->startPosition, {1, 0, 2}));
    // Tried before the drag, so that the second walk proves it was the moved block that opened the
    // way.
    WalkTo({0, 0.5f, 3});
    EXPECT_LT(player->Position().z, 1.6f) << "the gap is not walkable yet";

    const uint64_t mesh = MeshVersion();
    Drag(slider, {0, 0, 2});
    EXPECT_TRUE(VecNear(slider->Position(), {0, 0, 2}, 1e-6f)) << "snapped onto the step";
    EXPECT_EQ(HitFromAbove(0, 2), slider) << "ray casts see the block where it went";
    // The collider must also have left the old place, not just appeared at the new one.
    EXPECT_EQ(HitFromAbove(1, 2), nullptr);
    EXPECT_NE(MeshVersion(), mesh) << "the navigation mesh was rebuilt";
    EXPECT_EQ(State(), GameState::ObjectMove) << "a long drag gives the state back 0.2 s later";
    Seconds(0.25f);
    EXPECT_EQ(State(), GameState::Playing);

    WalkTo({0, 0.5f, 3});
    EXPECT_TRUE(VecNear(player->Position(), {0, 0.5f, 3}, 0.1f)) << "walked over the moved block";
}

}  // namespace
}  // namespace stepstone::test
