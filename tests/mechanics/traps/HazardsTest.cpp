// Chapter 4's hazards with the real character, HUD and piece templates: spike fields and their lever,
// hammers, swipers, cannons, crossbows, bombs (bumped into, or set off by a beam) and detonators. Every
// death goes through the level's loss and its cause.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "audio/AudioManager.h"
#include "flow/GameManager.h"
#include "mechanics/lasers/LaserManager.h"
#include "mechanics/projectiles/Cannon.h"
#include "mechanics/projectiles/CannonBullet.h"
#include "mechanics/projectiles/Crossbow.h"
#include "mechanics/projectiles/CrossbowArrow.h"
#include "mechanics/traps/Bomb.h"
#include "mechanics/traps/Detonator.h"
#include "mechanics/traps/Hammer.h"
#include "mechanics/traps/Spikes.h"
#include "mechanics/traps/SpikesTrigger.h"
#include "mechanics/traps/Swiper.h"
#include "platform/animation/Animator.h"
#include "platform/audio/headless/RecordingAudio.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/online/Online.h"
#include "platform/online/sqlite/LocalGamesService.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "player/PlayerController.h"
#include "services/PlayAchievements.h"
#include "tests/MechanismFixture.h"
#include "ui/GameplayUI.h"

namespace stepstone::test {
namespace {

using What = RecordingAudio::What;

// Sets up one scene per test around a hazard, puts the character in its way or fires it by hand,
// then reads back game state, sounds and component flags. Piece brings in a shipped template,
// Loose lets solid contacts reach the character, and ExpectLostTo checks the outcome, its cause
// and the stopped walk. The tests step game time themselves, so a delay is pinned by one check
// shortly before it ends and one shortly after. Sound counts run on within a test, so a second
// event shows as a higher total. DetonatorTest extends the fixture with a device assembled from
// bare objects.
class HazardsTest : public MechanismTest {
  protected:
    HazardsTest()
        : MechanismTest("Hazards", {"coverbox", "spikes", "hammer", "cannon", "bullet", "crossbow", "arrow0",
                                    "arrow1", "arrow2", "arrow3", "arrow4", "arrowhitflesh", "arrowhitwood",
                                    "dynamitestart", "door", "laser"}) {}

    SceneObject* Piece(const char* path, Vec3 at, float yaw = 0) {
        SceneObject* o = game.world.Instantiate(path);
        EXPECT_TRUE(o) << game.world.LastError();
        o->SetPosition(at);
        o->SetEulerAngles({0, yaw, 0});
        return o;
    }
    SceneObject* Wall(Vec3 at) {
        SceneObject* o = Point("Wall", at);
        o->AddComponent<BoxCollider>();
        return o;
    }
    // A body the hazards can push: contacts with solid pieces need a dynamic side.
    void Loose() {
        body->isKinematic = false;
        // Clearing the velocity makes the body start at rest, so any speed measured later comes
        // from the hazard or from falling, not from an earlier move.
        body->SetVelocity({});
    }
    bool Lost() const { return gameManager->gameState == GameState::GameOver; }
    void ExpectLostTo(const std::string& cause) {
        EXPECT_EQ(gameManager->gameState, GameState::GameOver);
        EXPECT_EQ(gameManager->lossCause, cause);
        EXPECT_FALSE(player->agent->IsEnabled()) << "the character stops walking";
    }
};

// --- spikes and their lever ----------------------------------------------------------------------------

// A lever standing beside the character's block, controlling `fields`.
// The handle's tilt about x, from -180 to 180 degrees.
float Tilt(const SpikesTrigger& lever) {
    // The remainder folds an angle stored as 350 to -10 and leaves 10 as it is, so the two resting
    // tilts can be compared by sign.
    return std::remainder(lever.switchObject->LocalEulerAngles().x, 360.0f);
}

SpikesTrigger* Lever(SceneObject* lever, std::vector<Ref<Spikes>> fields) {
    auto* trigger = lever->AddComponent<SpikesTrigger>();
    trigger->spikes = std::move(fields);
    // The handle is a bare child of the lever, so its local tilt is independent of how the lever
    // itself is placed.
    trigger->switchObject = lever->GetWorld().CreateObject("Handle", lever);
    return trigger;
}

TEST_F(HazardsTest, ALeverWithNoFieldsOnlyTiltsItsHandleAndTheButtonRestsBetweenPresses) {
    SceneObject* stand = TriggerBox("Lever", {0, 0.5f, 0});
    // The list holds one reference that is not set, rather than being empty, so the switch has to
    // step over it when pressed.
    SpikesTrigger* lever = Lever(stand, {Ref<Spikes>()});
    Button& button = HudButton(&GameplayUI::spikesButton);
    game.Frames(1);
    EXPECT_FALSE(button.Owner().ActiveSelf());
    Walk({0, 0.5f, 0});
    ASSERT_TRUE(button.Owner().ActiveSelf()) << "standing at the lever offers the spike button";

    ASSERT_TRUE(button.Press());
    EXPECT_TRUE(lever->hasSwitched);
    EXPECT_NEAR(Tilt(*lever), 10, 1e-3f);
    EXPECT_FALSE(button.Press()) << "the button rests after a press";
    // The two waits bracket the rest period: still blocked 5.4 s after the press, free again at
    // 5.6 s.
    game.Seconds(5.4f);
    EXPECT_FALSE(button.interactable);
    game.Seconds(0.2f);
    ASSERT_TRUE(button.Press());
    EXPECT_FALSE(lever->hasSwitched);
    // The second press swings the handle to the opposite tilt instead of back to zero: 10 degrees
    // when switched, -10 when not.
    EXPECT_NEAR(Tilt(*lever), -10, 1e-3f);
    game.Frames(1);
    EXPECT_EQ(Played("coverbox"), 0);
    ASSERT_EQ(game.errors.size(), 1u) << "the missing fields are named once, when the lever starts";
    EXPECT_NE(game.errors.front().find("field 'SpikesTrigger.spikes'"), std::string::npos)
        << game.errors.front();

    Walk(kAway);
    EXPECT_FALSE(button.Owner().ActiveSelf()) << "walking away hides it";
}

// Uncovering the field under the character is harmless; the next step in strikes, once, through the
// fatal pattern: the level reloads 3 s later.
TEST_F(HazardsTest, TheLeverUncoversSpikesUnderTheCharacterHarmlesslyAndTheNextEntryKills) {
    SceneObject* field = Piece("Pieces/CoveredSpikes", {0, 0.5f, 1});
    auto* spikes = field->GetComponent<Spikes>();
    spikes->thisAnim->SetEnabled(false);  // a field whose animator the level left off
    // The lever's volume shares the field's position, so the character can press the button while
    // already standing in the spikes.
    SceneObject* stand = TriggerBox("Lever", {0, 0.5f, 1});
    Lever(stand, {spikes});
    Walk({0, 0.5f, 1}, 10);
    EXPECT_FALSE(Lost()) << "covered spikes are harmless";
    ASSERT_TRUE(HudButton(&GameplayUI::spikesButton).Press());
    EXPECT_FALSE(spikes->isHidden);
    game.Frames(1);
    EXPECT_EQ(Played("coverbox"), 1);
    EXPECT_TRUE(spikes->coverBoxParticle->IsPlaying()) << "the box lifts with a puff at once";
    game.Seconds(1);
    EXPECT_FALSE(Lost()) << "standing in it while it uncovers does not strike";

    // Stepping out and back in produces a fresh entry. Merely staying in the volume was shown
    // above not to strike.
    Walk({0, 0.5f, 0});
    Walk({0, 0.5f, 1});
    ExpectLostTo(Spikes::LossCause);
    EXPECT_TRUE(spikes->hasTriggered);
    EXPECT_TRUE(spikes->thisAnim->IsEnabled()) << "a strike switches the field's animator on";
    EXPECT_TRUE(spikes->spikeParticle->IsPlaying());
    EXPECT_EQ(Played("spikes"), 1);
    // A second exit and entry after the strike leaves the sound count at 1, so hasTriggered marks
    // the field as spent for later entries too.
    Walk({0, 0.5f, 0});
    Walk({0, 0.5f, 1});
    EXPECT_EQ(Played("spikes"), 1) << "a field strikes once";
    // The scene must still be the old one after 4.5 s and the new one after 5.3 s. Checking only
    // the later moment would also accept a reload that came at once.
    game.Seconds(4.5f);
    EXPECT_NE(game.world.ActiveSceneName(), "PlayScene");
    game.Seconds(0.8f);
    EXPECT_EQ(game.world.ActiveSceneName(), "PlayScene") << "3 s to the reload, and the scene's change";
}

TEST_F(HazardsTest, ACoverLoweredOnTheSpikesLandsAfterItsDropAndMakesThemSafe) {
    SceneObject* field = Piece("Pieces/Spikes", {0, 0.5f, 1});
    auto* spikes = field->GetComponent<Spikes>();
    game.Frames(1);
    // Triggering the field directly leaves the lever out, so the cover's timing is measured from
    // this call.
    spikes->Trigger();
    EXPECT_TRUE(spikes->isHidden);
    EXPECT_TRUE(spikes->coverBox->GetBool("Hidden"));
    EXPECT_FALSE(spikes->coverBoxParticle->IsPlaying()) << "the dust waits for the landing";
    // The landing is bracketed between 3.1 s and 3.3 s after the trigger. The dust is checked as
    // the sign of the landing, while isHidden was already true at the start of the drop.
    game.Seconds(3.1f);
    EXPECT_FALSE(spikes->coverBoxParticle->IsPlaying());
    game.Seconds(0.2f);
    EXPECT_TRUE(spikes->coverBoxParticle->IsPlaying());
    Walk({0, 0.5f, 1});
    EXPECT_FALSE(Lost());
}

// The lowest and highest points of a box-shaped part: the world heights of its unit box's corners.
std::pair<float, float> Heights(const SceneObject& part) {
    // The starting values lie far outside any height in the scene, so the first corner replaces
    // both of them.
    float lowest = 1e9f, highest = -1e9f;
    // The three low bits of the counter choose the sign on x, y and z. Corner 5 is binary 101 and
    // gives (0.5, -0.5, 0.5). All eight are needed because a tilted box can have its lowest point
    // at any corner.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 c{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f};
        lowest = std::min(lowest, part.TransformPoint(c).y);
        highest = std::max(highest, part.TransformPoint(c).y);
    }
    return {lowest, highest};
}

// A cover never hangs in the air: shut, opening, open and closing, it rests on its field's plate.
TEST_F(HazardsTest, ASpikeCoverRestsOnItsFieldThroughoutItsSwing) {
    for (const char* path : {"Pieces/Spikes", "Pieces/CoveredSpikes"}) {
        SceneObject* field = Piece(path, {0, 0.5f, 1});
        auto* spikes = field->GetComponent<Spikes>();
        SceneObject* lid = field->FindChild("CoverBox")->FindChild("Lid");
        // The plate's top is its centre plus half its vertical scale, taking it as a unit box. A
        // centre at 0.5 with a scale of 0.1 would give 0.55.
        const float plateTop =
            field->FindChild("Plate")->Position().y + field->FindChild("Plate")->localScale.y / 2;
        game.Frames(1);
        // The first pass watches the field as placed, and the next two follow a Trigger call. An
        // open field is therefore seen open, closing and opening again, and a covered one shut,
        // opening and closing.
        for (int toggle = 0; toggle < 3; ++toggle) {
            // Forty steps of 0.1 s watch 4 s of each state. That outlasts the cover's drop, which
            // ends before 3.3 s, so the lid has settled when its upper edge is measured below.
            for (int step = 0; step < 40; ++step) {
                game.Seconds(0.1f);
                EXPECT_NEAR(Heights(*lid).first, plateTop, 0.01f)
                    << path << ", " << (spikes->isHidden ? "covering" : "uncovering") << ", " << step * 0.1f
                    << " s in";
            }
            // Open it stands on its edge, clear of the spikes; shut it lies flat over them.
            EXPECT_GT(Heights(*lid).second, plateTop + (spikes->isHidden ? 0.2f : 0.9f)) << path;
            // With the check above, this puts the lid's highest point between 0.2 and 0.3 over the
            // plate when shut, and between 0.9 and 1.0 when open.
            EXPECT_LT(Heights(*lid).second, plateTop + (spikes->isHidden ? 0.3f : 1.0f)) << path;
            spikes->Trigger();
        }
        // The next template is placed at the same point, so this field is removed before it
        // arrives.
        game.world.Destroy(field);
        game.Frames(1);
    }
}

// --- hammers and swipers -------------------------------------------------------------------------------

// The hammer's head resting on the character's block, deadly or not.
TEST_F(HazardsTest, AHammerKillsOnlyInsideItsWindow) {
    SceneObject* piece = Piece("Pieces/Hammer", {0, 0.5f, 0});
    SceneObject* pivot = piece->FindChild("Pivot");
    auto* hammer = pivot->GetComponent<Hammer>();
    pivot->GetComponent<Animator>()->SetEnabled(false);  // the test swings it by hand
    // With the animator off, nothing swings the pivot back, and a zero angle holds the head down
    // on the block for the checks that follow.
    pivot->SetLocalEulerAngles({0, 0, 0});
    game.Frames(1);
    ASSERT_FALSE(hammer->thisCollider->IsEnabled()) << "harmless until the swing enables it";

    // A dynamic body is needed for the two harmless checks to mean anything. With a kinematic one
    // the solid head could fail to register a contact at all, and the character would survive for
    // the wrong reason.
    Loose();
    Walk({0, 0.5f, 0});
    EXPECT_FALSE(Lost()) << "outside the window the head passes through";
    hammer->thisCollider->SetEnabled(true);  // a collider on, but outside EnableHit
    Walk({0, 0.5f, 0});
    EXPECT_FALSE(Lost()) << "a touch outside the window does nothing";
    // The collider is switched off again so that the real swing starts harmless and has to open
    // its own window.
    hammer->thisCollider->SetEnabled(false);
    game.Frames(2);

    // Swinging for real: raised and harmless for 1.2 s, then it falls on the character.
    pivot->GetComponent<Animator>()->SetEnabled(true);
    game.Seconds(1.1f);
    EXPECT_FALSE(Lost()) << "raised, the hammer leaves the block free";
    // Thirty frames cover half a second, from about 1.1 s to 1.6 s of the swing. Putting the
    // character back every frame keeps it under the head, and stopping on the first lost frame
    // means canHit is read while the window is still open.
    for (int frame = 0; frame < 30 && !Lost(); ++frame) Walk({0, 0.5f, 0}, 1);
    ExpectLostTo(Hammer::LossCause);
    EXPECT_TRUE(hammer->canHit);
    hammer->DisableHit();
    EXPECT_FALSE(hammer->canHit);
}

TEST_F(HazardsTest, AHammerLandsSilentlyDuringTheBuildUpAndLoudlyInPlay) {
    SceneObject* piece = Piece("Pieces/Hammer", {0, 0.5f, 0});
    auto* hammer = piece->FindChild("Pivot")->GetComponent<Hammer>();
    // The state is changed before any time passes, so the first swing already runs during the
    // build-up.
    gameManager->gameState = GameState::Intro;
    game.Seconds(3);
    EXPECT_EQ(Played("hammer"), 0);
    gameManager->gameState = GameState::Playing;
    // The span equals one swing, so it holds one landing whatever point of the swing the build-up
    // ended on.
    game.Seconds(3);
    EXPECT_EQ(Played("hammer"), 1) << "one landing per 3 s swing";
    EXPECT_TRUE(hammer->hitParticleEffect->IsPlaying());
}

TEST_F(HazardsTest, ASwiperKillsAtAnyMomentAndThrowsTheBodyAway) {
    Piece("Pieces/Swiper", {1, 0.5f, 0});
    Loose();
    // The blade's piece stands one unit to the side, so the character waits within its sweep, not
    // on its mount.
    Walk({0.05f, 0.5f, 0}, 1);
    for (int frame = 0; frame < 300 && !Lost(); ++frame) {
        // A loose body can drift or sink, so it is put back before every frame. The loop ends on
        // the frame of the loss without another reset, which leaves the thrown body's velocity to
        // be read below.
        character->SetPosition({0.05f, 0.5f, 0});
        game.Frames(1);
    }
    ExpectLostTo(Swiper::LossCause);
    EXPECT_GT(body->Velocity().Length(), 1) << "the blade throws the body away";
}

// --- cannons -------------------------------------------------------------------------------------------

TEST_F(HazardsTest, ABallIntoAWallComesBackAfterTwoSecondsWithItsSoundAndEffect) {
    SceneObject* piece = Piece("Pieces/Cannon", {0, 0.5f, 0});
    auto* cannon = piece->GetComponent<Cannon>();
    cannon->warmUp.isPlaying = true;  // held still: the test fires it by hand
    Wall({0, 1, 3});
    game.Frames(1);
    CannonBullet& ball = *cannon->bullet;
    // The ball's resting place is recorded before the shot, since the return is judged against it.
    const Vec3 start = ball.Owner().Position();
    cannon->Shoot();
    game.Frames(1);
    EXPECT_EQ(Played("cannon"), 1);
    int frames = 0;
    // The flight is given at most 60 frames, one second. If the ball never lands, the loop still
    // ends and the assertion after it reports the miss.
    while (Played("bullet") == 0 && frames < 60) {
        game.Frames(1);
        ++frames;
    }
    ASSERT_EQ(Played("bullet"), 1) << "the ball flew along the cannon's forward into the wall";
    EXPECT_GT(ball.Owner().Position().z, 2) << "it met the wall";
    EXPECT_TRUE(ball.collisionParticle->IsPlaying());
    EXPECT_EQ(ball.collisionParticle->Owner().Parent(), nullptr) << "the burst stays where the ball hit";
    EXPECT_FALSE(ball.thisMesh->IsEnabled());
    // Only the mesh and the collider go off at the hit. The ball's object stays active until the
    // wait is over, as the check at 1.9 s shows.
    EXPECT_FALSE(ball.thisCollider->IsEnabled());
    game.Seconds(1.9f);
    EXPECT_TRUE(ball.Owner().ActiveSelf());
    game.Seconds(0.2f);
    EXPECT_FALSE(ball.Owner().ActiveSelf()) << "back in the barrel, waiting";
    EXPECT_TRUE(VecNear(ball.Owner().Position(), start, 1e-4f));
    // The burst was detached at the hit, so it has to be hung on the ball again before the next
    // shot can carry it along.
    EXPECT_EQ(ball.collisionParticle->Owner().Parent(), &ball.Owner());
    EXPECT_TRUE(ball.thisMesh->IsEnabled());
    EXPECT_TRUE(ball.thisCollider->IsEnabled());
    EXPECT_FALSE(Lost());

    // A second hit is only possible if the reset restored the collider, so this shot tests the
    // whole cycle and not just the flags.
    cannon->Shoot();
    game.Seconds(0.5f);
    EXPECT_EQ(Played("bullet"), 2) << "the same ball fires again";
}

TEST_F(HazardsTest, ABallThatHitsTheCharacterLosesTheLevelAndEarnsTheCannonAchievement) {
    World& w = game.world;
    auto service = std::make_unique<LocalGamesService>(
        FreshFolder("games") / "games.sqlite", GamesCatalog{{{"ach_cannon", "Cannon", "", 1}}, {}}, "Ada");
    // The reference is taken before ownership moves to the world. Moving a unique_ptr leaves the
    // object at its address, so the test can go on using it while the world owns it.
    LocalGamesService& games = *service;
    w.online.games = std::move(service);
    // The game knows the achievement by its own key, and this table translates that key to the
    // catalogue's id. The two strings must match the catalogue entry above.
    w.online.config.gamesServiceIds = {{"achievement_cannon", "ach_cannon"}};
    w.CreateObject("PlayServices")->AddComponent<PlayAchievements>();
    games.Authenticate(nullptr);
    games.Pump();
    SceneObject* piece = Piece("Pieces/Cannon", {0, 0.5f, 0});
    piece->GetComponent<Cannon>()->warmUp.isPlaying = true;
    Loose();
    // The cannon fires along its forward axis, which is +z without a turn, so z = 2 stands in the
    // line of fire.
    Walk({0, 0.5f, 2}, 1);
    piece->GetComponent<Cannon>()->Shoot();
    game.Seconds(0.5f);
    ExpectLostTo(CannonBullet::LossCause);
    EXPECT_FALSE(player->headLight->ActiveSelf());
    games.Pump();
    ASSERT_EQ(games.Achievements().size(), 1u);
    EXPECT_TRUE(games.Achievements().front().unlocked);
}

// Cannons rest through the build-up, then each starts after its own draw from 0.5 to 5 s.
TEST_F(HazardsTest, TwoCannonsStartAtIndependentTimesAfterTheBuildUp) {
    gameManager->gameState = GameState::Intro;
    auto* first = Piece("Pieces/Cannon", {0, 0.5f, 0})->GetComponent<Cannon>();
    auto* second = Piece("Pieces/Cannon", {3, 0.5f, 0})->GetComponent<Cannon>();
    // Six seconds exceed the longest possible draw of 5 s. Had the count run during the build-up,
    // both cannons would have started by now.
    game.Seconds(6);
    EXPECT_FALSE(first->thisAnim->IsEnabled());
    EXPECT_EQ(first->warmUp.timer, 0) << "no count during the build-up";
    EXPECT_NE(first->warmUp.randomStartTime, second->warmUp.randomStartTime);
    for (const Cannon* cannon : {first, second}) {
        EXPECT_GE(cannon->warmUp.randomStartTime, Cannon::MinStartSeconds);
        EXPECT_LE(cannon->warmUp.randomStartTime, Cannon::MaxStartSeconds);
    }
    gameManager->gameState = GameState::Playing;
    const Cannon* early = first->warmUp.randomStartTime < second->warmUp.randomStartTime ? first : second;
    const Cannon* late = early == first ? second : first;
    // The extra 0.05 s is three frames, a margin for the frame on which the timer passes the draw.
    game.Seconds(early->warmUp.randomStartTime + 0.05f);
    EXPECT_TRUE(early->thisAnim->IsEnabled());
    // The later cannon is checked only if it is clearly later. Draws of 1.00 and 1.30 are compared
    // at 1.05, where the second must still rest. With 1.00 and 1.04 both may rightly be running,
    // so the check is skipped.
    if (late->warmUp.randomStartTime > early->warmUp.randomStartTime + 0.1f) {
        EXPECT_FALSE(late->thisAnim->IsEnabled());
    }
    EXPECT_GE(Played("cannon"), 1) << "its animation fires on starting";
    // The later draw is at most 5 s, so a further 5 s is enough whichever cannon came first.
    game.Seconds(Cannon::MaxStartSeconds);
    EXPECT_TRUE(late->thisAnim->IsEnabled());
}

// --- crossbows -----------------------------------------------------------------------------------------

TEST_F(HazardsTest, AnArrowSticksInTheCharacterAndTheNextShotIsANewArrow) {
    SceneObject* piece = Piece("Pieces/Crossbow", {0, 0.5f, 0});
    auto* bow = piece->GetComponent<Crossbow>();
    bow->warmUp.isPlaying = true;  // held still: the test shoots it by hand
    Loose();
    Walk({0, 0.5f, 2}, 1);
    bow->Shoot();
    EXPECT_FALSE(bow->bulletObject->ActiveSelf()) << "the resting arrow leaves the bow";
    EXPECT_FALSE(bow->bullet) << "the shot's arrow is let go";
    game.Frames(1);
    EXPECT_EQ(Played("crossbow"), 1);
    int whooshes = 0;
    // One of the five clips sounds per shot, and which one is not fixed, so the test adds up all
    // the counts.
    for (int n = 0; n < 5; ++n) whooshes += Played("arrow" + std::to_string(n));
    EXPECT_EQ(whooshes, 1);
    game.Seconds(0.4f);
    ExpectLostTo(CrossbowArrow::LossCause);
    EXPECT_EQ(Played("arrowhitflesh"), 1);
    // The search runs through the character's children, so finding the arrow there also proves
    // that it was attached to the body.
    auto* stuck = character->GetComponentInChildren<CrossbowArrow>();
    ASSERT_TRUE(stuck) << "the arrow sticks in the character";
    EXPECT_TRUE(stuck->thisRB->isKinematic);
    EXPECT_FALSE(stuck->thisCol->IsEnabled());
    // One frame, 0.4 s and 0.7 s make about 1.12 s since the shot, just past the second the
    // resting arrow stays away. The stuck arrow's second starts later, at the hit, so it gets
    // another 0.1 s.
    game.Seconds(0.7f);
    EXPECT_TRUE(bow->bulletObject->ActiveSelf()) << "the resting arrow is back 1 s after the shot";
    game.Seconds(0.1f);
    EXPECT_FALSE(character->GetComponentInChildren<CrossbowArrow>()) << "gone 1 s after sticking";

    // The character leaves the line of fire so that the second arrow can reach the wall. The flesh
    // count staying at 1 shows that it did not hit the character again.
    Walk(kAway, 1);
    Wall({0, 1, 3});
    bow->Shoot();
    game.Seconds(0.5f);
    EXPECT_EQ(Played("arrowhitwood"), 1) << "a new arrow, into the wall";
    EXPECT_EQ(Played("arrowhitflesh"), 1);
}

// --- bombs ---------------------------------------------------------------------------------------------

TEST_F(HazardsTest, BumpingIntoABombBlowsItUpUnderTheCharacter) {
    SceneObject* piece = Piece("Pieces/Bomb", {0, 0.5f, 1});
    auto* bomb = piece->GetComponent<Bomb>();
    game.Frames(1);
    EXPECT_FALSE(bomb->canvas->ActiveSelf()) << "the bar waits for a beam";
    Loose();
    Walk({0, 0.5f, 0.8f});
    ExpectLostTo(Bomb::LossCause);
    EXPECT_FALSE(piece->ActiveSelf());
    EXPECT_TRUE(bomb->explodeEffect->IsPlaying());
    EXPECT_EQ(bomb->explodeEffect->Owner().Parent(), nullptr) << "the blast outlives the bomb";
    // The light must be active through all its parents, which it could not be under the bomb,
    // because the bomb's own object is off by now.
    EXPECT_TRUE(bomb->bombLight->ActiveInHierarchy());
    EXPECT_EQ(Played("cannon"), 1);
}

TEST_F(HazardsTest, ABeamRestingOnABombFillsItsBarAndSetsItOffAfterThreeSeconds) {
    SceneObject* piece = Piece("Pieces/Bomb", {0, 0.5f, 4});
    auto* bomb = piece->GetComponent<Bomb>();
    Piece("Pieces/LaserEmitter", {0, 0.5f, 0});
    // Half of the three seconds should fill half the bar. The tolerance of 0.02 allows 0.06 s,
    // between three and four frames.
    game.Seconds(1.5f);
    EXPECT_TRUE(bomb->canvas->ActiveSelf());
    EXPECT_NEAR(bomb->healthImage->fillAmount, 0.5f, 0.02f);
    EXPECT_TRUE(piece->ActiveSelf());
    // This brings the total to 2.9 s, with the bomb still whole. The next 0.2 s carries it to 3.1
    // s, past the limit.
    game.Seconds(1.4f);
    EXPECT_TRUE(piece->ActiveSelf());
    game.Seconds(0.2f);
    EXPECT_FALSE(piece->ActiveSelf()) << "three seconds under the beam";
    EXPECT_EQ(Played("cannon"), 1);
    EXPECT_FALSE(Lost()) << "a bomb set off from afar harms nobody";
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

// --- detonators ----------------------------------------------------------------------------------------

class DetonatorTest : public HazardsTest {
  protected:
    Detonator* Build(std::vector<Vec3> wire) {
        SceneObject* root = TriggerBox("Detonator", {0, 0.5f, 0});
        root->tag = "Detonator";
        SceneObject* line = game.world.CreateObject("Wire", root);
        auto* lr = line->AddComponent<LineRenderer>();
        // The wire's points are local to the line object. Spark and blast are its children, so
        // their local positions can be compared with those points directly.
        lr->useWorldSpace = false;
        lr->positions = std::move(wire);
        spark = game.world.CreateObject("Spark", line);
        spark->SetActive(false);
        blast = game.world.CreateObject("Blast", line)->AddComponent<ParticleEffect>();
        blast->playOnAwake = false;
        charge = game.world.CreateObject("Charge", root);
        door = game.world.CreateObject("Door");
        auto* detonator = root->AddComponent<Detonator>();
        detonator->lr = lr;
        detonator->electricityParticle = spark;
        detonator->explodeParticle = blast;
        detonator->dynamite = charge;
        // The action switches the door off, which gives the tests a visible sign of when the
        // reactions run.
        Action open;
        open.target = door;
        open.value = false;
        detonator->OnExplodeEvent.actions.push_back(open);
        // The first frame lets the detonator start with its fields filled in. The blast's place at
        // the wire's end and the report of an empty wire can be checked as soon as Build returns.
        game.Frames(1);
        return detonator;
    }
    // These pointers are null until Build has run. The objects belong to the world, so the fixture
    // does not free them.
    SceneObject* spark = nullptr;
    ParticleEffect* blast = nullptr;
    SceneObject* charge = nullptr;
    SceneObject* door = nullptr;
};

// The spark reaches the one point 0.1 s plus 1 unit at 5 a second after the press; the charge blows
// 0.3 s later, the reactions 0.7 s after that.
TEST_F(DetonatorTest, AOnePointWireBlowsTheChargeThreeTenthsOfASecondAfterTheSparkArrives) {
    Detonator* detonator = Build({{1, 0, 0}});
    EXPECT_TRUE(VecNear(blast->Owner().localPosition, {1, 0, 0}, 1e-6f))
        << "the blast waits at the wire's end";
    Walk({0, 0.5f, 0});
    Button& button = HudButton(&GameplayUI::detonatorButton);
    ASSERT_TRUE(button.Owner().ActiveSelf());
    ASSERT_TRUE(button.Press());
    EXPECT_TRUE(detonator->isTriggered);
    EXPECT_FALSE(button.Owner().ActiveSelf()) << "a fired detonator hides its button";
    EXPECT_TRUE(spark->ActiveSelf());
    game.Frames(1);
    EXPECT_EQ(Played("dynamitestart"), 1);

    // About 0.287 s have passed since the press. Less the 0.1 s wait, that is 0.187 s at 5 units a
    // second, so the spark is near x = 0.93.
    game.Seconds(0.27f);
    EXPECT_GT(spark->localPosition.x, 0.8f);
    EXPECT_LT(spark->localPosition.x, 1) << "5 units a second, never past the point";
    game.Seconds(0.04f);
    EXPECT_TRUE(VecNear(spark->localPosition, {1, 0, 0}, 1e-6f));
    EXPECT_EQ(audio->Count("dynamitestart.ogg", What::Stopped), 1);
    // The total is now about 0.58 s, just short of the blast at 0.1 + 0.2 + 0.3 = 0.6 s. The next
    // step passes it.
    game.Seconds(0.25f);
    EXPECT_TRUE(charge->ActiveSelf());
    game.Seconds(0.07f);
    EXPECT_FALSE(charge->ActiveSelf()) << "the charge blows 0.3 s after the spark arrives";
    EXPECT_FALSE(spark->ActiveSelf());
    EXPECT_TRUE(blast->IsPlaying());
    EXPECT_EQ(Played("cannon"), 1);
    // This ends just under 1.3 s, the blast's 0.6 s plus the 0.7 s delay. The margin is only a few
    // milliseconds, so changing an earlier wait in this test shifts every later check.
    game.Seconds(0.65f);
    EXPECT_TRUE(door->ActiveSelf());
    game.Seconds(0.1f);
    EXPECT_FALSE(door->ActiveSelf()) << "the level's reaction runs 0.7 s after the blast";
    EXPECT_EQ(Played("door"), 1);
    game.Seconds(2.1f);
    EXPECT_FALSE(blast->Owner().ActiveSelf()) << "the blast is put away 2 s later";

    Walk(kAway);
    Walk({0, 0.5f, 0});
    EXPECT_FALSE(button.Owner().ActiveSelf()) << "it fires once";
    // Calling the method directly goes round the hidden button, so the refusal to fire twice has
    // to come from the detonator itself.
    detonator->Detonate();
    game.Seconds(1);
    EXPECT_EQ(Played("dynamitestart"), 1);
}

TEST_F(DetonatorTest, WalkingOutHidesTheButtonEvenAfterFiring) {
    Build({{0, 0, 1}, {2, 0, 1}});
    Walk({0, 0.5f, 0});
    Button& button = HudButton(&GameplayUI::detonatorButton);
    ASSERT_TRUE(button.Press());
    button.Owner().SetActive(true);  // shown again by anything else
    Walk(kAway);
    EXPECT_FALSE(button.Owner().ActiveSelf());
    // The path is 1 unit from the wire's origin to its first point and 2 more to the second. At 5
    // units a second that takes 0.6 s; with the 0.1 s wait and the 0.3 s fuse the blast comes at
    // 1.0 s, inside the 1.05 s allowed.
    game.Seconds(0.1f + 3 / Detonator::SparkSpeed + 0.35f);
    EXPECT_FALSE(charge->ActiveSelf()) << "a two-point wire runs its whole length first";
}

// A death on the way reloads the level while the spark runs: the fuse's loop stops with it.
TEST_F(DetonatorTest, ADetonatorGoneWhileItsSparkRunsStopsTheFuseSound) {
    Detonator* detonator = Build({{0, 0, 5}});
    detonator->Detonate();
    // Five units take one second after the 0.1 s wait, so at 0.5 s the spark is still about
    // half-way and the fuse is sounding.
    game.Seconds(0.5f);
    EXPECT_EQ(audio->Count("dynamitestart.ogg", What::Stopped), 0);
    // From here on the detonator pointer must not be used. The sound is checked through the audio
    // record instead.
    game.world.Destroy(&detonator->Owner());
    game.Frames(2);
    EXPECT_EQ(audio->Count("dynamitestart.ogg", What::Stopped), 1);
}

TEST_F(DetonatorTest, AnEmptyWireIsReportedAndTheChargeStillBlows) {
    Detonator* detonator = Build({});
    ASSERT_FALSE(game.errors.empty());
    EXPECT_NE(game.errors.front().find("Detonator.lr"), std::string::npos) << game.errors.front();
    detonator->Detonate();
    // With no points to travel, only the 0.1 s wait and the 0.3 s fuse could remain, and half a
    // second covers both.
    game.Seconds(0.5f);
    EXPECT_FALSE(charge->ActiveSelf());
}

}  // namespace
}  // namespace stepstone::test
