// The traversal aids with the real character and HUD: the ladder climb and its footsteps, the teleport's
// transfer, the fan's throw and its cool-down, hanging on a chain, the bridge turning solid, the stairs'
// direction and the chapter-4 steps sliding in.

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>

#include "audio/AudioManager.h"
#include "flow/GameManager.h"
#include "mechanics/traversal/Bridge.h"
#include "mechanics/traversal/Chain.h"
#include "mechanics/traversal/ChainTrigger.h"
#include "mechanics/traversal/Fan.h"
#include "mechanics/traversal/Ladder.h"
#include "mechanics/traversal/StairSound.h"
#include "mechanics/traversal/Stairs.h"
#include "mechanics/traversal/StairsChapter4.h"
#include "mechanics/traversal/Teleport.h"
#include "platform/animation/Animator.h"
#include "platform/audio/headless/RecordingAudio.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/online/Online.h"
#include "platform/online/sqlite/LocalGamesService.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UI.h"
#include "player/PlayerController.h"
#include "services/PlayAchievements.h"
#include "tests/MechanismFixture.h"
#include "ui/GameplayUI.h"

namespace stepstone::test {
namespace {

using What = RecordingAudio::What;

// Builds each traversal aid from bare objects, or from its shipped template, walks the character
// into its trigger and follows the move to its end. Most tests check three stages: the HUD button
// or trigger starts the move, the character's navigation is off during it, and position,
// navigation and animation are right again afterwards. Open-ended moves are stepped frame by frame
// under a cap of 600, so a stuck move fails instead of hanging. Sounds picked from several
// variants are counted as one sum.
class TraversalTest : public MechanismTest {
  protected:
    TraversalTest()
        : MechanismTest("Traversal",
                        {"ladder1", "ladder2", "ladder3", "teleportmove", "teleportstart", "fan", "jump1",
                         "jump2", "chain", "stair1", "stair2", "stair3", "stair4", "stair5"}) {}

    // This overload hides the base fixture's Played, so even a single clip is passed in braces
    // here. The qualified call in the loop reaches the hidden one, which counts one clip.
    int Played(std::initializer_list<const char*> clips) const {
        int n = 0;
        for (const char* clip : clips) n += MechanismTest::Played(clip);
        return n;
    }
    int Footsteps() const { return Played({"ladder1", "ladder2", "ladder3"}); }
};

// A climb of 3 units at 0.75 units a second, a footstep every 0.6 s from the first moment.
TEST_F(TraversalTest, TheClimbButtonCarriesTheCharacterUpTheLadderStepByStep) {
    SceneObject* ladder = Point("Ladder", {0, 0.5f, 1});
    SceneObject* foot = TriggerBox("Climb", {0, 0.5f, 0}, ladder);
    auto* climb = foot->AddComponent<Ladder>();
    // Start and end are separate objects outside the ladder, so the test sets the climb's length
    // itself: from 0.5 to 3.5 is 3 units.
    climb->downStartPosition = Point("Bottom", {0, 0.5f, 0});
    climb->targets = Point("Top", {0, 3.5f, 0});
    game.Frames(1);
    Button& button = HudButton(&GameplayUI::climbLadderButton);
    EXPECT_FALSE(button.Owner().ActiveSelf());
    // The character stops 0.2 away from the start point on purpose. That makes the snap to the
    // start point visible after the press.
    Walk({0, 0.5f, 0.2f});
    ASSERT_TRUE(button.Owner().ActiveSelf()) << "the foot of the ladder offers the climb";

    ASSERT_TRUE(button.Press());
    EXPECT_FALSE(button.Owner().ActiveSelf());
    EXPECT_FALSE(player->agent->IsEnabled());
    EXPECT_TRUE(player->thisAnim->GetBool("Ladder"));
    EXPECT_TRUE(VecNear(character->Position(), {0, 0.5f, 0}, 1e-5f)) << "the climb starts at its start point";
    game.Frames(1);
    EXPECT_EQ(player->thisAnim->CurrentStateName(), "Climb") << "the model climbs";
    // Counting starts at 1 because one frame of the climb has already run for the animation check.
    int frames = 1;
    while (climb->isUsingLadder && frames < 600) {
        game.Frames(1);
        ++frames;
    }
    // Within 0.1 of the top after 2.9 units: 3.87 s.
    EXPECT_NEAR(frames / 60.0f, 2.9f / Ladder::ClimbSpeed, 0.05f);
    // Footsteps fall at 0, 0.6, 1.2, 1.8, 2.4, 3.0 and 3.6 s, which makes seven. The eighth would
    // come at 4.2 s, after the climb has ended.
    EXPECT_EQ(Footsteps(), 7);
    // The climb ends within 0.1 of the top, yet the character stands on it exactly, so the last
    // stretch is made in one jump.
    EXPECT_TRUE(VecNear(character->Position(), {0, 3.5f, 0}, 1e-5f));
    EXPECT_TRUE(player->agent->IsEnabled());
    EXPECT_FALSE(player->thisAnim->GetBool("Ladder"));
    EXPECT_FALSE(body->isKinematic);
    game.Seconds(1);
    EXPECT_EQ(player->thisAnim->CurrentStateName(), "Idle");
    EXPECT_EQ(Footsteps(), 7) << "the footsteps end with the climb";
}

// Half-way up, the character passes the trigger of the ladder's way down: no climb is offered or
// started there; the first climb ends on top as usual, and only then is the way down offered.
TEST_F(TraversalTest, NoOtherClimbIsOfferedOrStartedWhileTheCharacterIsOnALadder) {
    SceneObject* ladder = Point("Ladder", {0, 0.5f, 1});
    auto* up = TriggerBox("Climb", {0, 0.5f, 0}, ladder)->AddComponent<Ladder>();
    SceneObject* bottom = Point("Bottom", {0, 0.5f, 0});
    SceneObject* top = Point("Top", {0, 3.5f, 0});
    up->downStartPosition = bottom;
    up->targets = top;
    // The way down starts at the top, but its trigger hangs at 2.5, in the path of the way up. The
    // first climb is therefore sure to meet it.
    auto* down = TriggerBox("ClimbDown", {0, 2.5f, 0}, ladder)->AddComponent<Ladder>();
    down->isUp = true;
    down->upStartPosition = top;
    down->targets = bottom;
    game.Frames(1);
    Button& button = HudButton(&GameplayUI::climbLadderButton);
    Walk({0, 0.5f, 0.2f});
    ASSERT_TRUE(button.Press());
    int frames = 0, offered = 0;
    while (up->isUsingLadder && frames < 600) {
        game.Frames(1);
        ++frames;
        // The climb is tested again after the frame because it may have ended during it. The
        // button may rightly show then, so that frame must not count.
        if (up->isUsingLadder && button.Owner().ActiveSelf()) ++offered;
        // Frame 110 is 1.83 s into the climb, with the character near height 1.9. The direct call
        // leaves the button out, so the second ladder itself must refuse.
        if (frames == 110) down->UseLadder();
    }
    EXPECT_EQ(offered, 0) << "frames the climb button showed during the climb";
    EXPECT_FALSE(down->isUsingLadder) << "the second climb was refused";
    EXPECT_TRUE(VecNear(character->Position(), {0, 3.5f, 0}, 1e-5f));
    EXPECT_FALSE(player->thisAnim->GetBool("Ladder"));
    const int steps = Footsteps();
    // Two seconds hold three footstep intervals, so a second climb running unseen would raise the
    // count.
    game.Seconds(2);
    EXPECT_EQ(Footsteps(), steps) << "no climb runs on";
    ASSERT_TRUE(button.Press()) << "on top, the way down is offered";
    EXPECT_TRUE(down->isUsingLadder);
}

// The shipped ladder: the character faces the rails the whole way up, climbs straight up in front of the
// rock face and only then steps onto the top; the way down leaves the top first and then descends.
TEST_F(TraversalTest, TheCharacterClimbsFacingTheLadderInFrontOfTheRock) {
    SceneObject* ladder = game.world.Instantiate("Pieces/Ladder");
    ASSERT_NE(ladder, nullptr) << game.world.LastError();
    game.Frames(1);
    const Vec3 bottom = ladder->FindChild("Bottom")->Position(), top = ladder->FindChild("Top")->Position();
    Button& button = HudButton(&GameplayUI::climbLadderButton);
    // Going up first leaves the character at the top, where the way down begins. Both directions
    // run on the same ladder object.
    for (const bool up : {true, false}) {
        SCOPED_TRACE(up ? "up" : "down");
        Walk(up ? bottom : top);
        ASSERT_TRUE(button.Press());
        auto* climb = ladder->FindChild(up ? "Rails/Climb" : "Rails/ClimbDown")->GetComponent<Ladder>();
        int frames = 0, turned = 0, inRock = 0;
        while (climb->isUsingLadder && frames++ < 600) {
            game.Frames(1);
            // The remainder turns a yaw of 359.5 into -0.5, so a tiny turn to either side of zero
            // passes, while anything beyond one degree counts.
            if (std::abs(std::remainder(character->EulerAngles().y, 360.0f)) > 1) ++turned;
            const Vec3 at = character->Position();
            // Below the top, the character may not be deeper in z than the bottom point. Upwards
            // this means climbing first and stepping in last; downwards it means stepping out
            // before descending.
            if (at.y < top.y - 1e-3f && at.z > bottom.z + 1e-3f) ++inRock;
        }
        // The loop also ends at its frame limit, so this check tells a finished climb from one
        // that ran out of frames.
        EXPECT_FALSE(climb->isUsingLadder);
        EXPECT_EQ(turned, 0) << "frames facing away from the ladder";
        EXPECT_EQ(inRock, 0) << "frames inside the rock face";
        EXPECT_TRUE(VecNear(character->Position(), up ? top : bottom, 1e-4f));
        game.Seconds(1.2f);  // the used ladder's volume wakes up again
    }
}

// Seven units at 3.5 units a second; the character is hidden on the way.
TEST_F(TraversalTest, TheTeleportButtonSendsTheCharacterToTheTarget) {
    SceneObject* pad = TriggerBox("Teleport", {0, 0.5f, 0});
    auto* teleport = pad->AddComponent<Teleport>();
    teleport->target = Point("Target", {7, 0.5f, 0});
    // The spark is a child of the pad and starts on it. It travels during the transfer, so the
    // check against the pad's position at the end shows that it was put back.
    teleport->teleportParticle = Point("Spark", {0, 0.5f, 0}, pad);
    teleport->teleportParticle->SetActive(false);
    game.Frames(1);
    Walk({0, 0.5f, 0});
    Button& button = HudButton(&GameplayUI::teleportButton);
    ASSERT_TRUE(button.Owner().ActiveSelf());
    ASSERT_TRUE(button.Press());
    EXPECT_FALSE(character->ActiveSelf());
    EXPECT_TRUE(teleport->teleportParticle->ActiveSelf());
    // The transfer ends within 0.1 of the target: 6.9 / 3.5 = 1.97 s. It must still run at 1.9 s
    // and be over at 2.0 s.
    game.Seconds(1.9f);
    EXPECT_EQ(Played({"teleportmove"}), 1);
    EXPECT_TRUE(teleport->isTeleporting);
    game.Seconds(0.1f);
    EXPECT_FALSE(teleport->isTeleporting) << "6.9 units at 3.5 a second";
    EXPECT_TRUE(character->ActiveSelf());
    EXPECT_TRUE(VecNear(character->Position(), {7, 0.5f, 0}, 1e-5f));
    EXPECT_TRUE(player->IsEnabled());
    EXPECT_TRUE(player->agent->IsEnabled());
    EXPECT_FALSE(teleport->teleportParticle->ActiveSelf());
    EXPECT_TRUE(VecNear(teleport->teleportParticle->Position(), pad->Position(), 1e-5f));
    // One transfer sounds this clip twice, while the travelling sound is played once and stopped
    // once.
    EXPECT_EQ(Played({"teleportstart"}), 2);
    EXPECT_EQ(audio->Count("teleportmove.ogg", What::Stopped), 1);
}

// Every transfer counts towards the teleport achievement, earned on the 30th.
TEST_F(TraversalTest, ThirtyTeleportsEarnTheTravellersAchievement) {
    GamesCatalog catalog{{{"tp", "Frequent Traveller", "", 30}}, {}};
    auto service = std::make_unique<LocalGamesService>(FreshFolder("games") / "games.sqlite", catalog, "Ada");
    // The test keeps this reference because the next line hands ownership to the world; the
    // service itself does not move.
    LocalGamesService& games = *service;
    game.world.online.games = std::move(service);
    game.world.online.config.gamesServiceIds = {{"achievement_teleport", "tp"}};
    games.Authenticate([](bool) {});
    game.world.CreateObject("PlayServices")->AddComponent<PlayAchievements>();
    SceneObject* pad = TriggerBox("Teleport", {0, 0.5f, 0});
    auto* teleport = pad->AddComponent<Teleport>();
    teleport->target = Point("Target", {1, 0.5f, 0});
    teleport->teleportParticle = Point("Spark", {0, 0.5f, 0}, pad);
    game.Frames(1);
    // The empty check comes first because front() on an empty list is undefined.
    auto unlocked = [&] { return !games.Achievements().empty() && games.Achievements().front().unlocked; };
    for (int n = 1; n <= 30; ++n) {
        SCOPED_TRACE(n);
        // The check comes before the transfer, so on the last round it sees 29 finished transfers
        // and the achievement still locked.
        EXPECT_FALSE(unlocked());
        teleport->TeleportPlayer();
        // The target is 1 unit away, so a transfer takes 0.9 / 3.5 = 0.26 s and half a second is
        // enough. The assertion below stops the test if one is still under way, since the count
        // would no longer match the round.
        game.Seconds(0.5f);
        ASSERT_FALSE(teleport->isTeleporting);
    }
    EXPECT_TRUE(unlocked());
}

TEST_F(TraversalTest, ATeleportWithoutTargetIsReportedAndLeavesTheCharacterBe) {
    SceneObject* pad = TriggerBox("Broken Teleport", {0, 0.5f, 0});
    auto* teleport = pad->AddComponent<Teleport>();
    teleport->teleportParticle = Point("Spark", {0, 0.5f, 0}, pad);
    game.Frames(1);
    // Only the target is left out, so there must be one error. The object's unusual name lets the
    // check prove that the report points at the right pad.
    ASSERT_EQ(game.errors.size(), 1u);
    EXPECT_NE(game.errors[0].find("object 'Broken Teleport': field 'Teleport.target': not set"),
              std::string::npos)
        << game.errors[0];
    teleport->TeleportPlayer();
    EXPECT_TRUE(character->ActiveSelf());
    EXPECT_FALSE(teleport->isTeleporting);
}

TEST_F(TraversalTest, AFanThrowsOnceASecond) {
    SceneObject* fan = TriggerBox("Fan", {0, 0.5f, 0});
    // The landing point is a child that no field refers to, and it exists before the fan component
    // is added. It lies at +z, which is why the thrown body must move that way.
    Point("LandingPoint", {0, 0.5f, 3}, fan);
    fan->AddComponent<Fan>();
    game.Frames(1);
    Walk({0, 0.5f, 0});
    EXPECT_EQ(Played({"fan"}), 1);
    EXPECT_EQ(Played({"jump1", "jump2"}), 1);
    EXPECT_FALSE(player->agent->IsEnabled()) << "thrown";
    EXPECT_GT(body->Velocity().z, 0);
    Walk(kAway);
    // This second entry falls inside the cool-down and must leave the count at 1. The later wait
    // brings the total since the first throw past one second, and the third entry throws again.
    game.Seconds(0.5f);
    Walk({0, 0.5f, 0});
    EXPECT_EQ(Played({"fan"}), 1) << "re-entered within a second";
    Walk(kAway);
    game.Seconds(0.5f);
    Walk({0, 0.5f, 0});
    EXPECT_EQ(Played({"fan"}), 2);
}

// The grab trigger hooks the character to the hook, which travels to the end; a release reached before
// hanging stays armed; letting go gives the character back its navigation 0.2 s later.
TEST_F(TraversalTest, AChainCarriesTheHangingCharacterToItsReleaseTrigger) {
    SceneObject* chainObject = Point("Chain", {0, 0.5f, 0});
    auto* chain = chainObject->AddComponent<Chain>();
    chain->chainTarget = Point("Hook", {0, 2.8f, 0}, chainObject);
    // The hold hangs from the hook, so moving the hook carries along a character parented to the
    // hold.
    chain->playerTarget = Point("Hold", {0, 1.1f, 0}, chain->chainTarget.Get());
    chain->endTarget = Point("End", {0, 2.8f, 4}, chainObject);
    // The targets are assigned after the component was added, so Awake is called by hand to let
    // the chain work with them.
    chain->Awake();
    TriggerBox("Grab", {0, 0.5f, 0}, chainObject)->AddComponent<ChainTrigger>()->isStart = true;
    SceneObject* release = TriggerBox("Release", {0, 0.5f, 3}, chainObject);
    release->AddComponent<ChainTrigger>();
    game.Frames(1);
    EXPECT_TRUE(chain->chainTarget->ActiveSelf()) << "the hook shows once the chain is in its place";

    // The release is visited first without hanging. If that visit used it up, the ride later in
    // the test would have nothing to end it.
    Walk({0, 0.5f, 3});
    EXPECT_TRUE(release->GetComponent<Collider>()->IsEnabled()) << "a release before hanging stays armed";
    Walk({0, 0.5f, 0});
    EXPECT_TRUE(chain->isHooked);
    EXPECT_EQ(character->Parent(), chain->playerTarget.Get());
    EXPECT_FALSE(player->agent->IsEnabled());
    EXPECT_EQ(Played({"chain"}), 1);
    game.Frames(1);
    EXPECT_EQ(player->thisAnim->CurrentStateName(), "Hang") << "the model hangs";
    int frames = 0;
    while (chain->isHooked && frames < 600) {
        game.Frames(1);
        ++frames;
    }
    ASSERT_FALSE(chain->isHooked) << "the ride reaches the release";
    // The release box is centred on z = 3 and can be met at its near side, so the test asks only
    // for more than 2.
    EXPECT_GT(character->Position().z, 2);
    EXPECT_EQ(character->Parent(), nullptr);
    EXPECT_FALSE(release->GetComponent<Collider>()->IsEnabled());
    // Navigation returns 0.2 s after letting go: still off at 0.1 s, on again at 0.25 s.
    game.Seconds(0.1f);
    EXPECT_FALSE(player->agent->IsEnabled());
    game.Seconds(0.15f);
    EXPECT_TRUE(player->agent->IsEnabled());
}

TEST_F(TraversalTest, ABridgeTurnsSolidOnTheFirstFrameOfPlay) {
    gameManager->gameState = GameState::Intro;
    SceneObject* bridge = Point("Bridge", {0, 0, 0});
    auto* planks = bridge->AddComponent<Bridge>();
    for (int i = 0; i < 2; ++i) {
        auto* box = Point("Plank", {float(i), 0, 0}, bridge)->AddComponent<BoxCollider>();
        // The planks start as triggers, which let bodies through. Turning solid means clearing
        // this flag on every collider in the list.
        box->isTrigger = true;
        planks->childCollider.push_back(box);
    }
    // A full second in the build-up must change nothing. After that, a single frame in play has to
    // be enough.
    game.Seconds(1);
    EXPECT_FALSE(planks->isChecked);
    EXPECT_TRUE(planks->childCollider[0]->isTrigger);
    gameManager->gameState = GameState::Playing;
    game.Frames(1);
    EXPECT_TRUE(planks->isChecked);
    for (const Ref<Collider>& plank : planks->childCollider) EXPECT_FALSE(plank->isTrigger);
}

// The trigger's height against "StairStep5" picks the direction; exactly level counts as down. The
// shipped stairs unfold, sounding each step as it rises.
TEST_F(TraversalTest, StairsUnfoldTowardsTheirTrigger) {
    struct Case {
        float triggerHeight;
        bool down;
    };
    // The middle step is at height 1, so the cases cover level, below and just above. Only 1.01
    // unfolds upwards.
    for (const Case& c : {Case{1, true}, Case{0.5f, true}, Case{1.01f, false}}) {
        SCOPED_TRACE(c.triggerHeight);
        SceneObject* stairs = Point("Stairs", {0, 0, 0});
        stairs->AddComponent<Animator>()->controller = "Animations/Stairs";
        stairs->AddComponent<StairSound>();
        for (int i = 1; i <= 4; ++i) Point(("StairStep" + std::to_string(i)).c_str(), {0, -3, 1}, stairs);
        Point(Stairs::MiddleStep, {0, 1, 1}, stairs);
        // Sound counts run on through all three cases, so each case measures the difference from
        // its own start.
        const int stepsBefore = Played({"stair1", "stair2", "stair3", "stair4", "stair5"});
        SceneObject* trigger = TriggerBox("Stairs Trigger", {0, c.triggerHeight, 0}, stairs);
        auto* step = trigger->AddComponent<Stairs>();
        // This is read before any frame runs, so the direction is settled as the component is
        // added. The middle step must therefore already exist under the stairs.
        EXPECT_EQ(step->isDown, c.down);
        Walk({0, c.triggerHeight, 0});
        EXPECT_TRUE(step->isActivated);
        EXPECT_EQ(step->stairsAnim->CurrentStateName(), c.down ? "UnfoldDown" : "Unfold");
        game.Seconds(2.5f);
        EXPECT_EQ(Played({"stair1", "stair2", "stair3", "stair4", "stair5"}) - stepsBefore, 5);
        // The middle step was placed at height 1, so a height of 0.5 can only come from the
        // animation having moved it.
        EXPECT_NEAR(stairs->FindChild(Stairs::MiddleStep)->localPosition.y, 0.5f, 1e-4f);
        Walk(kAway);
        game.world.Destroy(stairs);
        game.Frames(1);
    }
}

// A step already in place is shown, sounds once and is passed in the same frame; the next slides in,
// and once the last is in place the walkable area takes the steps in.
TEST_F(TraversalTest, ChapterFourStepsSlideInOneByOne) {
    // The level needs a walkable surface, or there would be nothing to rebuild once the steps are
    // in place.
    Point("Level", {0, 0, 0})->AddComponent<NavMeshSurface>();
    SceneObject* stairs = TriggerBox("Stairs", {0, 0.5f, 0});
    auto* flight = stairs->AddComponent<StairsChapter4>();
    // Seen from the stairs this step is already at (1, 0, 0), while the next one lies at (2, 0.2,
    // 3) and has a way to slide.
    SceneObject* placed = Point("Step 1", {1, 0.5f, 0}, stairs);
    SceneObject* sliding = Point("Step 2", {2, 0.7f, 3}, stairs);
    for (SceneObject* step : {placed, sliding}) {
        step->SetActive(false);
        flight->steps.push_back(step);
    }
    game.Frames(1);
    // The version is noted after the first frame, so a rise seen later comes from the steps and
    // not from building the scene.
    const uint64_t mesh = game.world.navigation.Version();
    Walk({0, 0.5f, 0}, 2);
    EXPECT_EQ(game.world.navigation.Version(), mesh) << "not while a step still slides";
    EXPECT_TRUE(placed->ActiveSelf());
    EXPECT_TRUE(sliding->ActiveSelf()) << "the placed step was passed in the same frame";
    EXPECT_EQ(Played({"stair1", "stair2", "stair3", "stair4", "stair5"}), 2);
    EXPECT_FALSE(stairs->GetComponent<Collider>()->IsEnabled());
    game.Seconds(0.5f);
    EXPECT_NEAR(sliding->localPosition.z, 0, StairsChapter4::InPlaceDistance);
    // A tolerance of zero demands the exact position, so even a tiny slide of the placed step
    // would fail.
    EXPECT_TRUE(VecNear(placed->localPosition, {1, 0, 0}, 0)) << "the placed step did not move";
    EXPECT_GT(game.world.navigation.Version(), mesh) << "the walkable area is built again";
    Walk(kAway);
    Walk({0, 0.5f, 0});
    EXPECT_EQ(Played({"stair1", "stair2", "stair3", "stair4", "stair5"}), 2) << "once per level load";
}

}  // namespace
}  // namespace stepstone::test
