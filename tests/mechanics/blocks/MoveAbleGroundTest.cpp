// Movable ground blocks, driven by pointer input over the game's own pieces: the press, the hold
// before a drag, the step grid and limits, the release with its snap, sound and navigation rebuild,
// the refusals, and linked blocks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mechanics/blocks/MoveAbleGround.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Render.h"
#include "tests/BlocksFixture.h"

namespace stepstone::test {
namespace {

// Presses, holds and releases the pointer on movable blocks in loaded levels, then checks where
// the blocks settle and what happens to the sounds, the game state and the mesh version. LoadLevel
// provides the single slider, while tests on linked blocks load another level and look up its
// lifts themselves. Drag bundles a complete gesture; tests about timing spell out the same steps
// to control the number of frames. The helpers depend on the level being loaded, because slider
// and block are null before that.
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
        // Twelve frames are 0.2 s at 60 frames a second, two more than the ten after which a drag
        // begins. Moving the finger earlier would still count as part of the press.
        Hold(from, 12);
        Hold(to, frames);
        Up(to);
    }
    // Casts from y 5 down to y -5 and returns the first object met, or null if that column is
    // empty.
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
    WalkTo({0, 0.5f, 3});
    EXPECT_LT(player->Position().z, 1.6f) << "the gap is not walkable yet";

    // Read after the failed walk and just before the drag, so that a difference later on belongs
    // to the drag.
    const uint64_t mesh = MeshVersion();
    Drag(slider, {0, 0, 2});
    EXPECT_TRUE(VecNear(slider->Position(), {0, 0, 2}, 1e-6f)) << "snapped onto the step";
    EXPECT_EQ(HitFromAbove(0, 2), slider) << "ray casts see the block where it went";
    // The old place must be empty as well, or the collider would have stayed behind while the
    // block moved.
    EXPECT_EQ(HitFromAbove(1, 2), nullptr);
    EXPECT_NE(MeshVersion(), mesh) << "the navigation mesh was rebuilt";
    EXPECT_EQ(State(), GameState::ObjectMove) << "a long drag gives the state back 0.2 s later";
    // A little more than the 0.2 s delay, so the state change is due whichever frame it falls on.
    Seconds(0.25f);
    EXPECT_EQ(State(), GameState::Playing);

    WalkTo({0, 0.5f, 3});
    EXPECT_TRUE(VecNear(player->Position(), {0, 0.5f, 3}, 0.1f)) << "walked over the moved block";
}

// Step rounds the raw value, adds the start's offset from its own rounded value and then applies
// the limits. For raw 7.2 from 0.3 that is 7 + 0.3 = 7.3, cut to the upper limit 3.3; for raw -5
// it is -5 + 0.3 = -4.7, raised to -0.7. With crossed limits 2 and 1, raw 0 is below 2 and gives
// 2, while raw 5 passes the first test and is cut to 1.
TEST(MoveAbleGroundStep, WholeStepsKeepTheStartsFractionAndClampLowerFirst) {
    struct Case {
        float raw, start, lo, hi, expected;
    } cases[] = {
        {1.6f, 0.3f, -10, 10, 2.3f},  // R(1.6) + (0.3 - R(0.3))
        {2.5f, 0.3f, -10, 10, 2.3f},  // the half goes to the even 2
        {3.5f, 0.3f, -10, 10, 4.3f},  // ... and to the even 4
        {-2.5f, 0, -10, 10, -2},
        {-3.5f, 0, -10, 10, -4},
        {1.6f, 2.5f, -10, 10, 2.5f},  // a start on a half keeps its half: R(2.5) = 2
        {7.2f, 0.3f, -0.7f, 3.3f, 3.3f},
        {-5, 0.3f, -0.7f, 3.3f, -0.7f},
        {0, 0, 2, 1, 2},  // crossed limits: the lower one is tested first
        {5, 0, 2, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MoveAbleGround::Step(c.raw, c.start, c.lo, c.hi), c.expected, 1e-5f)
            << "raw " << c.raw << " from " << c.start;
}

TEST_F(MoveAbleGroundTest, LimitsAreTakenOnTheFirstFrameAfterTheBuildUpAndTheMarkersStayBehind) {
    // With false the level stays in its build-up until Play is called below, which leaves time to
    // move the lift before its limits are recorded.
    Load("LinkedBlocks.json", false);
    SceneObject* lift = game.world.Find("LinkedBlocks/Level/Lift A");
    auto* a = lift->GetComponent<MoveAbleGround>();
    SceneObject* upper = a->maxDistance[0].Get();
    Frames(3);
    EXPECT_FALSE(a->isChecked) << "nothing is recorded while the level builds up";
    lift->SetPosition({2, 1, 0});  // the build-up still moves it, markers and all
    EXPECT_TRUE(VecNear(upper->Position(), {2, 3, 0}));

    Play();
    ASSERT_TRUE(a->isChecked);
    EXPECT_TRUE(VecNear(a->startPosition, {2, 1, 0}));
    EXPECT_EQ(upper->Parent(), nullptr);
    EXPECT_EQ(a->maxDistance[1]->Parent(), nullptr);
    // The upper marker stands at y 3 after the lift was moved to y 1, so the recorded limits
    // reflect the moved position and not the one in the level data.
    EXPECT_FLOAT_EQ(a->maxDistanceY, 3);
    EXPECT_FLOAT_EQ(a->minDistanceY, 1);
    EXPECT_FLOAT_EQ(a->maxDistanceX, 2);
    EXPECT_FLOAT_EQ(a->minDistanceZ, 0);
    // Placed beyond the limit of 3 directly, without a drag, to see whether the markers or the
    // recorded values follow.
    lift->SetPosition({2, 6, 0});
    Frames(1);
    EXPECT_TRUE(VecNear(upper->Position(), {2, 3, 0})) << "the markers no longer follow the block";
    EXPECT_FLOAT_EQ(a->maxDistanceY, 3) << "recorded once";
}

TEST_F(MoveAbleGroundTest, AnUpAndDownBlockFollowsInStepsIgnoresSidewaysMotionAndStopsAtItsMarker) {
    Load("LinkedBlocks.json");
    SceneObject* lift = game.world.Find("LinkedBlocks/Level/Lift A");
    const Vec3 from = lift->Position();
    Down(from);
    Hold(from, 12);
    // Motion before the drag has begun would be ignored, so the frame count below is meaningful
    // only from this state on.
    ASSERT_EQ(State(), GameState::ObjectMove);
    // An offset along the camera's right, added to each aim point, which must not change the
    // height of a block that moves up and down.
    const Vec3 sideways = camera->Owner().Right() * 0.8f;
    // The aim of 1.3 rounds to step 1, and a single frame covers 1/6 of that distance, which is a
    // rate of 10 per second times 1/60 s.
    Hold(Aim(from, 1, 1.3f) + sideways, 1);
    EXPECT_TRUE(VecNear(lift->Position(), {2, 1.0f / 6, 0}, 1e-4f))
        << "a sixth of the way to step 1 at 60 fps";
    // Aims far above the marker. The block eases toward its step, hence the tolerance of 1e-3
    // here; the release must then put it on the step within 1e-6.
    Hold(Aim(from, 1, 6) + sideways, 60);
    EXPECT_NEAR(lift->Position().y, 2, 1e-3f) << "held at marker 0";
    Up(Aim(from, 1, 6) + sideways);
    EXPECT_TRUE(VecNear(lift->Position(), {2, 2, 0}, 1e-6f));
}

TEST_F(MoveAbleGroundTest, APressHeldNoLongerThanTheHoldTimeMovesNothing) {
    LoadLevel();
    const uint64_t mesh = MeshVersion();
    const Vec3 from = slider->Position();
    Down(from);
    EXPECT_EQ(Played("moveableblock"), 1) << "the press itself sounds";
    EXPECT_EQ(block->spritesAnimator->CurrentStateName(), "Pulse");
    EXPECT_FLOAT_EQ(block->timer, 0.2f);
    // After 8 frames the timer is at 0.2 - 8/60, about 0.067, still above the 0.05 at which a drag
    // begins. A ninth frame would land right on that threshold and make the result depend on
    // rounding.
    Hold({-1, 0, 2}, 8);
    EXPECT_TRUE(VecNear(slider->Position(), from));
    EXPECT_FALSE(block->textureCamera->ActiveSelf());
    Up({-1, 0, 2});
    EXPECT_TRUE(VecNear(slider->Position(), from));
    EXPECT_EQ(Played("moveableblock"), 1) << "no sound on release";
    EXPECT_EQ(State(), GameState::Playing);
    EXPECT_EQ(MeshVersion(), mesh) << "no rebuild";
    // Outlasts the 0.2 s delay of a drag's release, so a state change scheduled by mistake would
    // show.
    Seconds(0.3f);
    EXPECT_EQ(State(), GameState::Playing);
}

TEST_F(MoveAbleGroundTest, ThePreviewShowsWhileDraggingOnly) {
    LoadLevel();
    Animator* picture = block->textureImage.Get();
    ASSERT_TRUE(picture && block->textureCamera);
    EXPECT_FALSE(block->textureCamera->ActiveSelf()) << "both start hidden";
    EXPECT_FALSE(picture->Owner().ActiveSelf());
    // A short press first: its release comes while the picture is away, and must not hide the next one.
    Down(slider->Position());
    Up(slider->Position());
    // The second round proves that the picture can be shown again after it has been hidden by a
    // drag's release.
    for (int round = 0; round < 2; ++round) {
        const Vec3 from = slider->Position();
        Down(from);
        Hold(from, 16);
        EXPECT_TRUE(block->textureCamera->ActiveSelf()) << "round " << round;
        EXPECT_TRUE(picture->Owner().ActiveSelf()) << "round " << round;
        EXPECT_EQ(picture->CurrentStateName(), "Show") << "round " << round;
        Up(from);
        EXPECT_FALSE(block->textureCamera->ActiveSelf()) << "round " << round;
        EXPECT_EQ(picture->CurrentStateName(), "Hide") << "round " << round;
        // Lets the delayed state change of this release run out before the next press.
        Seconds(0.5f);
    }
}

TEST_F(MoveAbleGroundTest, AReleaseSoonAfterTheDragBeganPlaysOnAtOnceALaterOneAfterADelay) {
    // The press sets the timer to 0.2 s. After 10 and 11 frames about 0.033 and 0.017 s are left
    // and the release resumes play at once; after 20 frames the timer has run out and play resumes
    // 0.2 s later.
    LoadLevel();
    struct Case {
        int heldFrames;  // the drag begins on the 10th (timer 0.2 - 10/60 < 0.05)
        bool atOnce;
    } cases[] = {{10, true}, {11, true}, {20, false}};
    for (const Case& c : cases) {
        const Vec3 from = slider->Position();
        Down(from);
        Hold(from, c.heldFrames);
        ASSERT_EQ(State(), GameState::ObjectMove) << c.heldFrames;
        Up(from);
        if (c.atOnce) {
            EXPECT_EQ(State(), GameState::Playing) << c.heldFrames;
        } else {
            EXPECT_EQ(State(), GameState::ObjectMove) << c.heldFrames;
            // 0.15 s lies before the 0.2 s delay and 0.15 + 0.1 = 0.25 s after it.
            Seconds(0.15f);
            EXPECT_EQ(State(), GameState::ObjectMove) << c.heldFrames;
            Seconds(0.1f);
            EXPECT_EQ(State(), GameState::Playing) << c.heldFrames;
        }
        // Keeps a call still pending from this case from changing the state in the next one.
        Seconds(0.3f);
    }
}

// Another release within the 0.2 s starts them again. A real finger cannot release twice that fast
// (every drag holds longer than 0.2 s before its timer runs out), so the second release is called
// directly, as if a drag had just ended.
TEST_F(MoveAbleGroundTest, ANewDelayedReleaseRestartsTheDelay) {
    LoadLevel();
    const Vec3 from = slider->Position();
    Down(from);
    Hold(from, 20);
    Up(from);
    Seconds(0.1f);
    ASSERT_EQ(State(), GameState::ObjectMove);
    // Set by hand because the first release has already ended the drag, and the second one has to
    // count as the end of a drag too.
    block->isDragging = true;
    block->OnPointerUp();
    // Now 0.25 s have passed since the first release, which is past its delay, but 0.15 s since
    // the second, so ObjectMove proves that the count began anew.
    Seconds(0.15f);
    EXPECT_EQ(State(), GameState::ObjectMove) << "the first call was cancelled";
    Seconds(0.1f);
    EXPECT_EQ(State(), GameState::Playing);
    EXPECT_FALSE(block->IsInvoking("ChangeState"));
}

TEST_F(MoveAbleGroundTest, TheCharacterOnTheBlockTurnsItRedAndHoldsItStill) {
    LoadLevel();
    ASSERT_FALSE(block->spriteRenderer.empty());
    EXPECT_EQ(block->spriteRenderer.size(), block->spritesParent->Children().size());
    // Puts the character on top of the slider, which stands at (1, 0, 2); the frames after it give
    // the contact time to register.
    ASSERT_TRUE(Agent().Warp({1, 0.5f, 2}));
    Frames(2);
    for (const Ref<Sprite>& sprite : block->spriteRenderer) EXPECT_EQ(sprite->color, Color::Red());
    EXPECT_TRUE(block->isPlayerAttached);

    const Vec3 from = slider->Position();
    Down(from);
    Hold({0, 0, 2}, 30);
    Up({0, 0, 2});
    EXPECT_EQ(Played("moveableblock"), 0) << "a refused press gives no feedback";
    EXPECT_TRUE(VecNear(slider->Position(), from));
    EXPECT_EQ(State(), GameState::Playing);

    // Moves the character off the block again, so the colour has to return without any press.
    ASSERT_TRUE(Agent().Warp({0, 0.5f, 0}));
    Frames(2);
    EXPECT_EQ(block->spriteRenderer.back()->color, Color::White()) << "back to its own colour";
}

TEST_F(MoveAbleGroundTest, ALinkedBlockCarryingTheCharacterTurnsTheDraggedOneRedToo) {
    Load("LinkedBlocks.json");
    auto* a = game.world.Find("LinkedBlocks/Level/Lift A")->GetComponent<MoveAbleGround>();
    SceneObject* liftB = game.world.Find("LinkedBlocks/Level/Lift B");
    // The character stands on Lift B, but the press below goes to Lift A, so the refusal has to
    // come through the link.
    ASSERT_TRUE(Agent().Warp({4, 0.5f, 0}));
    Frames(2);
    EXPECT_EQ(a->spriteRenderer.front()->color, Color::Red());
    const Vec3 from = a->Owner().Position();
    Down(from);
    Hold(Aim(from, 1, 1.3f), 30);
    Up(Aim(from, 1, 1.3f));
    EXPECT_EQ(Played("moveableblock"), 0);
    EXPECT_TRUE(VecNear(a->Owner().Position(), from));
    EXPECT_TRUE(VecNear(liftB->Position(), {4, 0, 0}));
}

TEST_F(MoveAbleGroundTest, SomethingBetweenTheCameraAndTheBlockHidesItUnlessItIsSeeThrough) {
    LoadLevel();
    // A crate refuses the press even as a trigger, so being a trigger is not enough to make an
    // obstacle see-through.
    struct Case {
        const char* name;
        bool trigger;
        bool accepted;
    } cases[] = {
        {"Crate", false, false},         {"Crate", true, false},     {"Golden KEY", true, true},
        {"MovingPlatform", false, true}, {"LaserBeam", false, true}, {"TriggerTutorial", true, true},
    };
    // On the line from the camera to the block's centre, but clear of the finger's own ray to the
    // block's corner, so the press itself still lands on the block.
    const Vec3 eye = camera->Owner().Position();
    const Vec3 between = eye + (slider->Position() - eye) * 0.85f;
    const Vec3 corner{1.4f, 0.5f, 2.4f};
    int accepted = 0;
    for (const Case& c : cases) {
        SceneObject* obstacle = game.world.CreateObject(c.name);
        obstacle->SetLocalPosition(between);
        auto* box = obstacle->AddComponent<BoxCollider>();
        box->size = {0.2f, 0.2f, 0.2f};
        box->isTrigger = c.trigger;
        // 0.3 is a value that an accepted press overwrites with 0.2, so the timer shows by itself
        // whether the press got through.
        block->timer = 0.3f;
        Down(corner);
        Up(corner);
        // The sound count adds up over the cases, so the expected number has to be a running total
        // as well.
        if (c.accepted) ++accepted;
        EXPECT_EQ(Played("moveableblock"), accepted) << c.name << (c.trigger ? " (trigger)" : "");
        EXPECT_FLOAT_EQ(block->timer, c.accepted ? 0.2f : 0.3f) << c.name;
        game.world.Destroy(obstacle);
        Frames(1);
    }
    // A control without any obstacle: it shows that the refusals above came from the obstacles and
    // not from the spot that was pressed.
    Down(corner);
    Up(corner);
    EXPECT_EQ(Played("moveableblock"), accepted + 1) << "in plain view it is accepted";
}

// The character walking between the camera and the block during a drag must not leave the block between
// steps with the old walkable area: the hidden check belongs to the press only.
TEST_F(MoveAbleGroundTest, ABlockHiddenAfterThePressStillSettlesAndOpensTheWay) {
    LoadLevel();
    const uint64_t mesh = MeshVersion();
    const Vec3 from = slider->Position(), to{0, 0, 2};
    Down(from);
    Hold(from, 12);
    Hold(to, 40);
    const Vec3 eye = camera->Owner().Position();
    SceneObject* crate = game.world.CreateObject("Crate");
    crate->SetLocalPosition(eye + (slider->Position() - eye) * 0.85f);
    crate->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
    Hold(to, 1);
    // If the block had already arrived, the check after the release would pass even without a
    // snap.
    ASSERT_FALSE(VecNear(slider->Position(), to, 1e-6f)) << "still short of its step before the release";
    Up(to);
    EXPECT_TRUE(VecNear(slider->Position(), to, 1e-6f)) << "snapped onto the step";
    EXPECT_NE(MeshVersion(), mesh) << "the navigation mesh was rebuilt";
    game.world.Destroy(crate);
    Seconds(0.25f);
    WalkTo({0, 0.5f, 3});
    EXPECT_TRUE(VecNear(player->Position(), {0, 0.5f, 3}, 0.1f)) << "walked over the moved block";
}

TEST_F(MoveAbleGroundTest, NoPressIsTakenWhileTheCameraTurnsOrWhenTheBlockIsFixed) {
    LoadLevel();
    const Vec3 from = slider->Position();
    manager->gameState = GameState::CameraRotation;
    Down(from);
    Hold({0, 0, 2}, 30);
    Up({0, 0, 2});
    EXPECT_EQ(Played("moveableblock"), 0);
    EXPECT_TRUE(VecNear(slider->Position(), from)) << "a refused press drags nothing";
    // A refused press must not hand the state back to Playing on its release, which would cut the
    // camera's turn short.
    EXPECT_EQ(State(), GameState::CameraRotation);

    manager->gameState = GameState::Playing;
    block->isMoveAble = false;
    Down(from);
    Hold({0, 0, 2}, 30);
    Up({0, 0, 2});
    EXPECT_EQ(Played("moveableblock"), 0);
    EXPECT_TRUE(VecNear(slider->Position(), from));
}

// Lift B mirrors Lift A's steps. An aim of 1.3 rounds to 1 and sends B to -1; an aim of 2.4 rounds
// to 2 and would send B to -2, but B's own limit holds it at -1 unless its clamping is off.
TEST_F(MoveAbleGroundTest, ALinkedBlockMovesTheOppositeWayWithinItsOwnLimits) {
    struct Case {
        bool clamped;
        float aim, a, b;
    } cases[] = {{true, 1.3f, 1, -1}, {true, 2.4f, 2, -1}, {false, 2.4f, 2, -2}};
    for (const Case& c : cases) {
        // Each case loads a fresh level and destroys it at the end, because the blocks would
        // otherwise start from where the last drag left them.
        SceneObject* root = Load("LinkedBlocks.json");
        SceneObject* liftA = root->FindChild("Level/Lift A");
        SceneObject* liftB = root->FindChild("Level/Lift B");
        liftB->GetComponent<MoveAbleGround>()->isClamped = c.clamped;
        const Vec3 from = liftA->Position();
        Down(from);
        Hold(from, 12);
        Hold(Aim(from, 1, c.aim), 80);
        Up(Aim(from, 1, c.aim));
        EXPECT_TRUE(VecNear(liftA->Position(), {2, c.a, 0}, 1e-6f)) << c.aim;
        EXPECT_TRUE(VecNear(liftB->Position(), {4, c.b, 0}, 1e-4f)) << c.aim << " clamped " << c.clamped;
        game.world.Destroy(root);
        Frames(1);
    }
}

}  // namespace
}  // namespace stepstone::test
