// Ambient motion and markers: clouds, water, spinning objects, the floor button, bats, self-removal,
// the walk-target marker, the slider wheel and the pipe.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "mechanics/ambient/AutoDestruct.h"
#include "mechanics/ambient/CloudMovement.h"
#include "mechanics/ambient/Pipe.h"
#include "mechanics/ambient/RotateAroundObject.h"
#include "mechanics/ambient/RotateAroundSelf.h"
#include "mechanics/ambient/SpawnBats.h"
#include "mechanics/ambient/UIWheel.h"
#include "mechanics/ambient/WaterMovement.h"
#include "mechanics/blocks/CubeAnimation.h"
#include "platform/animation/Animator.h"
#include "platform/audio/headless/RecordingAudio.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "player/PlayerController.h"
#include "tests/GameFixture.h"

namespace stepstone::test {
namespace {

using What = RecordingAudio::What;

// The bounds count as inside, and `slack` widens them on both sides, so a cloud resting exactly on
// a face does not fail through rounding.
bool Inside(Vec3 p, const Bounds& b, float slack = 1e-4f) {
    for (int axis = 0; axis < 3; ++axis)
        if (p[axis] < b.min[axis] - slack || p[axis] > b.max[axis] + slack) return false;
    return true;
}

// Same turn, whichever sign the quaternion carries.
::testing::AssertionResult SameRotation(Quat a, Quat b) {
    // A quaternion and its negative describe the same rotation, hence the absolute value. For unit
    // quaternions the dot product is the cosine of half the angle between them.
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // This tolerance accepts turns up to about half a degree apart. The wheel's five-degree steps
    // give about 0.99905 between neighbours, so one wrong step still fails.
    if (dot > 1 - 1e-5f) return ::testing::AssertionSuccess();
    // The angles serve the failure message alone. Comparing them instead would be unreliable, as
    // different Euler triples can describe one rotation.
    const Vec3 ea = a.ToEulerDegrees(), eb = b.ToEulerDegrees();
    return ::testing::AssertionFailure() << "(" << ea.x << ", " << ea.y << ", " << ea.z << ") is not ("
                                         << eb.x << ", " << eb.y << ", " << eb.z << ")";
}

// The game's data and classes, a progress model, a game manager already playing and an audio manager
// that knows the two ambient sounds (recorded, not heard).
class AmbientTest : public ::testing::Test {
  protected:
    AmbientTest() : game(GameAssets(), FreshFolder("data")) {
        World& w = game.world;
        auto recording = std::make_unique<RecordingAudio>();
        // The raw pointer has to be taken before the move, which leaves `recording` empty. From
        // then on the world owns the recorder and the fixture just looks at it.
        audio = recording.get();
        w.audio = std::move(recording);
        data = w.CreateObject("DataManager")->AddComponent<DataManager>();
        manager = w.CreateObject("GameManager")->AddComponent<GameManager>();
        auto* sounds = w.CreateObject("AudioManager")->AddComponent<AudioManager>();
        // The list is filled in before the first frame runs, so it is in place by the time the
        // audio manager is stepped.
        sounds->sounds = {SoundGroup("Ambient", {"buttontrigger", "bats"})};
        // This frame lets the three new components start. It also advances the clock, which the
        // water test has to count. The state is set after it, so nothing done in that frame can
        // replace Playing.
        Frames(1);
        manager->gameState = GameState::Playing;
    }

    World& world() { return game.world; }
    void Frames(int n, float dt = 1.0f / 60) { game.Frames(n, dt); }
    // Tests name a clip as the sound group does, without extension, while the recorder is asked
    // for the file name. The count runs from the fixture's construction, so a test that expects 1
    // also proves there was no earlier playback.
    int Played(const char* clip) const { return audio->Count(std::string(clip) + ".ogg", What::Played); }

    // A body tagged "Player" that only follows its placement, so it can be walked in and out of triggers.
    SceneObject* Walker(Vec3 at, const char* tag = "Player") {
        // The tag doubles as the object's name. The capsule's centre sits 0.5 above the object's
        // position, so a walker at y = -0.5 has its centre at y = 0. Being kinematic and free of
        // gravity, it stays parked at y = 5 between passes instead of falling into the trigger.
        SceneObject* o = world().CreateObject(tag);
        o->tag = tag;
        o->SetLocalPosition(at);
        o->AddComponent<CapsuleCollider>()->center = {0, 0.5f, 0};
        auto* body = o->AddComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        return o;
    }
    // A fixed step needs a frame or two to come round.
    void MoveTo(SceneObject* o, Vec3 at) {
        // The position changes at once, but the effects of entering or leaving a trigger can be
        // checked only after the frames that follow. Two calls in a row therefore make a full exit
        // and a fresh entry.
        o->SetPosition(at);
        Frames(3);
    }

    GameWorld game;
    // These three pointers borrow objects that `game` owns. They are valid only while the world
    // keeps those objects.
    RecordingAudio* audio = nullptr;
    DataManager* data = nullptr;
    GameManager* manager = nullptr;
};

// --- wheel ---------------------------------------------------------------------------------------------

TEST_F(AmbientTest, WheelSnapsTheSliderToFiveDegreeStepsAndTurnsItsObject) {
    SceneObject* ui = world().CreateObject("Wheel");
    auto* slider = ui->AddComponent<Slider>();
    // Starting away from 0 makes the reset visible: the wheel's first frame has to bring the value
    // to 0 as well as set the range.
    slider->value = 0.5f;
    SceneObject* disc = world().CreateObject("Disc");
    auto* wheel = ui->AddComponent<UIWheel>();
    wheel->slider = slider;
    wheel->objToRotate = disc;
    Frames(1);
    EXPECT_EQ(slider->minValue, 0);
    EXPECT_EQ(slider->maxValue, 180);
    EXPECT_TRUE(slider->wholeNumbers);
    EXPECT_EQ(slider->value, 0);

    struct Case {
        // The value goes to the nearest multiple of 5: 12 / 5 = 2.4 gives 10 and 13 / 5 = 2.6
        // gives 15. Whole-number input never falls exactly between two steps. The order matters
        // for 3: the slider already stands at 5 from the case before, and must end there again
        // with the disc still matching.
        float set, expected;
    } const cases[] = {{12, 10}, {13, 15}, {180, 180}, {7, 5}, {3, 5}, {2, 0}, {95, 95}};
    for (const Case& c : cases) {
        // No frame runs between setting and checking, so the snap and the turn must both happen
        // within the call.
        slider->SetValue(c.set);
        EXPECT_EQ(slider->value, c.expected) << "slider set to " << c.set;
        EXPECT_TRUE(SameRotation(disc->localRotation, Quat::Euler(0, c.expected, -90))) << "set to " << c.set;
    }
}

TEST_F(AmbientTest, WheelGoneLeavesTheSliderWorking) {
    // The slider lives on its own object, so destroying the wheel's object leaves it alive with
    // whatever the wheel had attached to it.
    auto* slider = world().CreateObject("Slider")->AddComponent<Slider>();
    SceneObject* ui = world().CreateObject("Wheel");
    auto* wheel = ui->AddComponent<UIWheel>();
    wheel->slider = slider;
    Frames(1);
    world().Destroy(ui);
    Frames(1);
    slider->SetValue(12);
    // 12 is not a multiple of 5, so a wheel still listening would turn it into 10.
    EXPECT_EQ(slider->value, 12) << "nobody snaps it any more, and nothing breaks";
}

// --- water ----------------------------------------------------------------------------------------------

TEST_F(AmbientTest, WaterRisesByItsDistanceAndFallsBackInATriangleWave) {
    SceneObject* water = world().CreateObject("Water");
    // The starting height is the bottom of the wave. With distance 1 the top is -0.5. The x and z
    // values are nonzero so that a change in either would show.
    water->SetLocalPosition({3, -1.5f, 4});
    water->AddComponent<WaterMovement>();  // distance 1, speed 1
    struct Sample {
        int frames;  // since the start of the clock, at 60 per second
        // At speed 1 the height is -1.5 plus a value that runs from 0 to 1 and back in two
        // seconds. Frame 30 is 0.5 s, giving -1.0; frame 60 is the top at -0.5; frame 90 is 1.5 s,
        // on the way down at -1.0 again.
        float y;
    } const samples[] = {{30, -1.0f}, {60, -0.5f}, {90, -1.0f}, {120, -1.5f}, {150, -1.0f}, {180, -0.5f}};
    int stepped = 1;  // the fixture's first frame
    for (const Sample& s : samples) {
        // Samples count from the start of the clock, so just the difference is stepped: 29 frames
        // for the first sample, then 30 for each later one.
        Frames(s.frames - stepped);
        stepped = s.frames;
        EXPECT_NEAR(water->Position().y, s.y, 1e-3f) << "after " << s.frames << " frames";
    }
    EXPECT_EQ(water->Position().x, 3);
    EXPECT_EQ(water->Position().z, 4);
}

TEST_F(AmbientTest, WaterStaysStillWhileTheLevelBuildsUp) {
    // The state goes back to Intro before the water exists, so the water never sees a frame of
    // play before the check.
    manager->gameState = GameState::Intro;
    SceneObject* water = world().Instantiate("Decor/Water");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->tag, "PlaneGround");
    const Vec3 start = water->Position();
    Frames(120);
    EXPECT_TRUE(VecNear(water->Position(), start));
    manager->gameState = GameState::Playing;
    float low = start.y, high = start.y;
    // Ten seconds are sampled frame by frame, because the shipped water's speed and distance are
    // not fixed here; the test limits the extremes instead of expecting a height at a given time.
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        low = std::min(low, water->Position().y);
        high = std::max(high, water->Position().y);
    }
    EXPECT_GE(low, start.y - 1e-5f) << "it never sinks below where it was made";
    EXPECT_GT(high - start.y, 0.05f) << "a visible bob";
    EXPECT_LE(high - start.y, 0.2f) << "but a gentle one";
}

// --- clouds ---------------------------------------------------------------------------------------------

TEST_F(AmbientTest, CloudDriftsToItsTargetShrinksThroughZeroJumpsAndRegrows) {
    SceneObject* sky = world().CreateObject("Sky");
    auto* box = sky->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->center = {1, 5, -2};
    // Around that centre the box spans x from -2 to 4, y from 4 to 6 and z from -4 to 0. The cloud
    // starts in the middle, so it is inside before its first move.
    box->size = {6, 2, 4};
    SceneObject* cloud = world().CreateObject("Cloud", sky);
    cloud->SetLocalPosition({1, 5, -2});
    auto* drift = cloud->AddComponent<CloudMovement>();
    // The box's diagonal is about 7.5 units, so at this speed even the longest drift takes about
    // 2.5 s, and the 40 s below leave room for several jumps.
    drift->movementSpeed = 3;
    drift->movementCollider = box;
    const Bounds bounds = box->WorldBounds();
    // The cloud has a target inside the box after its first frame, before the loop starts
    // comparing.
    Frames(1);
    ASSERT_TRUE(Inside(drift->target, bounds));

    int jumps = 0;
    float lowest = 1;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        // The state before the step decides which rule applies to it: a cloud that was regrowing,
        // one that has just jumped, or one that is shrinking. A plain drift changes no scale and
        // is held to the bounds alone.
        const bool wasRegrowing = drift->hasShrinked;
        const Vec3 before = cloud->Position();
        const float scaleBefore = cloud->localScale.x;
        Frames(1);
        ASSERT_TRUE(Inside(cloud->Position(), bounds)) << "frame " << frame;
        ASSERT_TRUE(Inside(drift->target, bounds)) << "frame " << frame;
        lowest = std::min(lowest, cloud->localScale.x);
        const float s = cloud->localScale.x;
        EXPECT_TRUE(s == cloud->localScale.y && s == cloud->localScale.z) << "shrinks evenly";
        if (wasRegrowing) {
            EXPECT_TRUE(VecNear(cloud->Position(), before, 0)) << "a regrowing cloud stays put";
            EXPECT_GT(s, scaleBefore);
            // The flag clears in the frame that reaches full size. Until then the cloud must keep
            // growing without moving.
            if (!drift->hasShrinked) {
                EXPECT_GE(s, 1.0f) << "regrows to full size";
            }
        } else if (drift->hasShrinked) {
            ++jumps;
            EXPECT_LE(s, -0.1f);
            // Shrinking may overshoot the threshold by one frame's step at most: at 60 frames per
            // second that is 1/60, so the scale at the jump lies between about -0.1167 and -0.1.
            EXPECT_GT(s, -0.1f - 1.0f / 60 - 1e-4f) << "jumps as soon as it passes -0.1";
            EXPECT_GT(Distance(before, cloud->Position()), 1e-3f) << "it reappears elsewhere";
        } else if (s < scaleBefore) {
            // Target and local position can be compared directly because the sky parent is left at
            // its default placement. The squared limit 1e-10 means a distance below 1e-5.
            EXPECT_LT((cloud->localPosition - drift->target).SqrMagnitude(), 1e-10f)
                << "shrinks at the target";
        }
    }
    EXPECT_GE(jumps, 3);
    EXPECT_LT(lowest, 0) << "the scale passes through zero";
}

TEST_F(AmbientTest, ShippedCloudsWanderInsideTheirSkyBox) {
    SceneObject* group = world().Instantiate("Decor/Clouds");
    ASSERT_NE(group, nullptr) << game.errors.front();
    // With the group at the origin and unrotated, the world bounds taken below match the box
    // itself; a rotated box would have larger bounds and weaken the check.
    EXPECT_TRUE(VecNear(group->Position(), Vec3::Zero(), 0));
    EXPECT_TRUE(SameRotation(group->Rotation(), Quat::Identity()));
    const auto* box = group->GetComponent<BoxCollider>();
    ASSERT_TRUE(box && box->isTrigger);
    // Ground checks search this layer, so a sky box on it could be found as if it were floor.
    EXPECT_NE(group->layer, world().NameToLayer("Ground"));
    const std::vector<CloudMovement*> clouds = world().FindObjectsOfType<CloudMovement>();
    ASSERT_GE(clouds.size(), 2u);
    const Bounds bounds = box->WorldBounds();
    std::vector<Vec3> start;
    for (CloudMovement* c : clouds) {
        EXPECT_EQ(c->movementCollider.Get(), box);
        start.push_back(c->Owner().Position());
    }
    for (int i = 0; i < 3000; ++i) {  // five minutes in tenths of a second
        // The step is six times the usual one, so a cloud that overshot its target near a face
        // would leave the box and be caught.
        Frames(1, 0.1f);
        for (CloudMovement* c : clouds) ASSERT_TRUE(Inside(c->Owner().Position(), bounds)) << c->Owner().name;
    }
    for (std::size_t i = 0; i < clouds.size(); ++i)
        EXPECT_GT(Distance(start[i], clouds[i]->Owner().Position()), 0.5f) << "it moved";
    EXPECT_TRUE(game.errors.empty());
}

// --- rotation -------------------------------------------------------------------------------------------

TEST_F(AmbientTest, RotatesAboutAVerticalLineThroughThePivot) {
    SceneObject* pivot = world().CreateObject("Pivot");
    pivot->SetLocalPosition({1, 0, 1});
    SceneObject* moon = world().CreateObject("Moon");
    moon->SetLocalPosition({3, 2, 1});
    moon->SetLocalRotation(Quat::Euler(20, 0, 0));
    auto* orbit = moon->AddComponent<RotateAroundObject>();
    // 90 degrees per second for 60 frames is one quarter turn. The moon starts 2 units to the
    // right of the pivot, at (2, 0) in x and z.
    orbit->rotateSpeed = 90;
    orbit->transformToRotate = pivot;
    Frames(60);
    // A quarter turn about y takes right (+x of the pivot) to back (-z of it), at the same height.
    EXPECT_TRUE(VecNear(moon->Position(), {1, 2, -1}, 1e-3f));
    // The moon turns along with its path, as if fixed to an arm: its 20-degree tilt stays and the
    // yaw gains 90.
    EXPECT_TRUE(SameRotation(moon->Rotation(), Quat::Euler(20, 90, 0)));

    pivot->SetLocalPosition({1, 0, 3});  // the line follows the pivot
    Frames(60);
    // Seen from the moved pivot the moon is at (0, -4) in x and z, and a quarter turn takes that
    // to (-4, 0), hence x = 1 - 4 = -3. The radius has grown from 2 to 4, so it follows the
    // current offset and is not remembered from the start.
    EXPECT_TRUE(VecNear(moon->Position(), {-3, 2, 3}, 1e-3f));
}

TEST_F(AmbientTest, SpinsAboutTheWorldVerticalInPlace) {
    SceneObject* stand = world().CreateObject("Stand");
    stand->SetLocalRotation(Quat::Euler(0, 0, 30));  // a leaning parent: the spin follows the world's up
    SceneObject* top = world().CreateObject("Top", stand);
    // Under the leaning parent this puts the top half a unit off the vertical through the origin,
    // so turning about the stand instead of itself would move it.
    top->SetLocalPosition({0, 1, 0});
    top->AddComponent<RotateAroundSelf>()->rotateSpeed = -45;
    const Vec3 p0 = top->Position();
    Frames(120);
    EXPECT_TRUE(VecNear(top->Position(), p0, 1e-4f));
    // Two seconds at -45 degrees give -90 about the world's up, applied after the 30-degree lean.
    // A spin about the object's own axis would end in a different orientation.
    EXPECT_TRUE(SameRotation(top->Rotation(), Quat::Euler(0, -90, 30)));
}

// --- floor button ---------------------------------------------------------------------------------------

TEST_F(AmbientTest, SwitchCubeAnimatesOnceWhenTheCharacterFirstStepsOnIt) {
    SceneObject* button = world().Instantiate("Decor/SwitchCube");
    ASSERT_NE(button, nullptr) << game.errors.front();
    auto* press = button->GetComponent<CubeAnimation>();
    SceneObject* cap = button->FindChild("Cap");
    ASSERT_TRUE(press && press->thisAnim && cap);
    EXPECT_FALSE(press->thisAnim->IsEnabled()) << "waits switched off";
    const float up = cap->localPosition.y;

    // It starts five units up, clear of the button, so the entry happens at the move below. The
    // crate then stays on the button, and the character's step has to count even with another body
    // already there.
    SceneObject* crate = Walker({0, 5, 0}, "Untagged");
    MoveTo(crate, {0, 0, 0});
    EXPECT_FALSE(press->isTriggered) << "only the character presses it";
    EXPECT_FALSE(press->thisAnim->IsEnabled());

    SceneObject* player = Walker({0, 5, 0});
    MoveTo(player, {0, 0, 0});
    EXPECT_TRUE(press->isTriggered);
    EXPECT_TRUE(press->thisAnim->IsEnabled());
    EXPECT_EQ(Played("buttontrigger"), 1);
    // Half a second gives the animation time to move the cap; right after the step it may have
    // hardly begun.
    Frames(30);
    EXPECT_LT(cap->localPosition.y, up - 0.02f) << "the cap went down";

    MoveTo(player, {0, 5, 0});
    MoveTo(player, {0, 0, 0});
    EXPECT_EQ(Played("buttontrigger"), 1) << "a second step is not heard";
    EXPECT_TRUE(game.errors.empty());
}

// --- bats -----------------------------------------------------------------------------------------------

struct Roost {
    // All three belong to one scene object and are borrowed from the world.
    SpawnBats* bats;
    ParticleEffect* swarm;
    BoxCollider* trigger;
};

class BatsTest : public AmbientTest {
  protected:
    Roost Add(bool mustTrigger) {
        SceneObject* o = world().CreateObject("Bats");
        auto* trigger = o->AddComponent<BoxCollider>();
        trigger->isTrigger = true;
        auto* swarm = o->AddComponent<ParticleEffect>();
        // Stopping it here makes a playing effect in these tests mean that the roost has flown.
        swarm->Stop();  // it started as it was added
        auto* bats = o->AddComponent<SpawnBats>();
        bats->mustTrigger = mustTrigger;
        bats->batsParticle = swarm;
        bats->thisCol = trigger;
        return {bats, swarm, trigger};
    }
    static int Flown(const std::vector<Roost>& roosts) {
        int n = 0;
        for (const Roost& r : roosts) n += r.swarm->IsPlaying() ? 1 : 0;
        return n;
    }
};

TEST_F(BatsTest, MustTriggerFliesOnTheCharactersFirstPassOnly) {
    const Roost roost = Add(true);
    SceneObject* crate = Walker({0, 5, 0}, "Untagged");
    // At y = -0.5 the capsule's centre coincides with the centre of the trigger box. Without the
    // right tag this contact must leave the trigger armed for the character.
    MoveTo(crate, {0, -0.5f, 0});
    EXPECT_FALSE(roost.swarm->IsPlaying());
    EXPECT_TRUE(roost.trigger->IsEnabled());

    SceneObject* player = Walker({0, 5, 0});
    MoveTo(player, {0, -0.5f, 0});
    EXPECT_TRUE(roost.swarm->IsPlaying());
    EXPECT_FALSE(roost.trigger->IsEnabled());
    EXPECT_EQ(Played("bats"), 1);

    MoveTo(player, {0, 5, 0});
    MoveTo(player, {0, -0.5f, 0});
    EXPECT_EQ(Played("bats"), 1);
}

// Many roosts on one spot: each pass of the character is one draw per roost still armed.
TEST_F(BatsTest, WithoutMustTriggerAboutOnePassInFiveFliesAndEachRoostFliesOnce) {
    std::vector<Roost> roosts;
    // With one chance in five, 500 roosts give about 100 flights with a standard deviation near 9.
    // The limits of 65 and 135 are almost four deviations away, so a fair draw rarely fails.
    for (int i = 0; i < 500; ++i) roosts.push_back(Add(false));
    SceneObject* player = Walker({0, 5, 0});

    MoveTo(player, {0, -0.5f, 0});
    std::vector<bool> flewFirst;
    for (const Roost& r : roosts) {
        EXPECT_EQ(r.swarm->IsPlaying(), !r.trigger->IsEnabled()) << "a flight disarms its trigger";
        flewFirst.push_back(r.swarm->IsPlaying());
        r.swarm->Stop();  // so a second flight of the same roost would show
    }
    const int first = static_cast<int>(std::count(flewFirst.begin(), flewFirst.end(), true));
    EXPECT_GT(first, 65);
    EXPECT_LT(first, 135);

    MoveTo(player, {0, 5, 0});
    MoveTo(player, {0, -0.5f, 0});
    int again = 0, second = 0;
    // Flights are split by whether the roost had already flown on the first pass; the first group
    // must stay at zero.
    for (std::size_t i = 0; i < roosts.size(); ++i)
        if (roosts[i].swarm->IsPlaying()) (flewFirst[i] ? again : second) += 1;
    EXPECT_EQ(again, 0) << "a roost that flew stays quiet";
    const int armed = static_cast<int>(roosts.size()) - first;
    // The expectation depends on how many are left: if 100 flew first, 400 remain and about 80
    // should fly, so 46 to 114 pass.
    EXPECT_GT(second, armed / 5 - 35) << "the ones left armed draw again";
    EXPECT_LT(second, armed / 5 + 35);
}

// --- self-removal ---------------------------------------------------------------------------------------

TEST_F(AmbientTest, AutoDestructRemovesItsObjectAfterItsTimeFromItsFirstFrame) {
    Frames(120);  // the clock is well past zero: the time counts from the object's own start
    // A `Ref` reads as false once its object is destroyed, so it can still be tested afterwards; a
    // raw pointer would dangle.
    Ref<SceneObject> spark = world().CreateObject("Spark");
    spark->AddComponent<AutoDestruct>()->timeToDestroy = 2;
    // The two waits bracket the limit: still there at 1.9 s, gone by 2.1 s.
    game.Seconds(1.9f);
    EXPECT_TRUE(spark);
    game.Seconds(0.2f);
    EXPECT_FALSE(spark);
}

// --- walk-target marker ---------------------------------------------------------------------------------

class MarkerTest : public AmbientTest {
  protected:
    SceneObject* Surface(const char* tag, Vec3 at, float height) {
        SceneObject* o = world().CreateObject(tag);
        o->tag = tag;
        o->layer = world().NameToLayer("Ground");
        o->SetLocalPosition(at);
        // `at` is the centre of the block, so its top lies at `at.y + height / 2`.
        o->SetLocalScale({1, height, 1});
        o->AddComponent<BoxCollider>();
        return o;
    }
    // The shipped marker, dropped where a tap on the top of a surface would put it.
    SceneObject* Marker(Vec3 at) {
        SceneObject* m = world().Instantiate("Player/PathMarker");
        EXPECT_NE(m, nullptr);
        // The marker is placed before any frame runs, so its first contacts are those at the drop
        // point. The guard is needed because a failed `EXPECT_NE` does not stop the function.
        if (m) m->SetPosition(at);
        return m;
    }
};

TEST_F(MarkerTest, SettlesAtTheHeightRuleOfTheSurfaceItLandsOn) {
    struct Case {
        const char* tag;
        int chapter;
        // `y` is the surface's centre. Ground in chapter 2 at 2 with height 1.5 has the marker
        // dropped at 2.8 and settled at 2 + 1.5 / 1.8, about 2.833. Chapter 3 changes the result
        // for Ground but not for MoveableGround. Untagged keeps the drop height, 0.5 + 0.05 =
        // 0.55.
        float y, height, expected;
    } const cases[] = {
        {"Ground", 1, 0, 1, 1 / 1.8f},     {"Ground", 2, 2, 1.5f, 2 + 1.5f / 1.8f},
        {"Ground", 3, 0, 1, 1.2f},         {"MoveableGround", 3, 1, 1, 1 + 1 / 1.8f},
        {"Wall", 4, -1, 2, -1 + 2 / 1.8f}, {"ObjectChecker", 1, 0, 0.6f, 0.6f / 1.5f},
        {"Untagged", 1, 0, 1, 0.55f},  // stays where it was dropped
    };
    float x = 0;
    for (const Case& c : cases) {
        // The chapter is set before the marker appears, since the height rule depends on it.
        data->chapterCount = c.chapter;
        Surface(c.tag, {x, c.y, 0}, c.height);
        SceneObject* marker = Marker({x, c.y + c.height / 2 + 0.05f, 0});
        Frames(3);
        EXPECT_NEAR(marker->Position().y, c.expected, 1e-4f) << c.tag << " in chapter " << c.chapter;
        EXPECT_EQ(marker->Position().x, x);
        EXPECT_EQ(marker->Position().z, 0);
        // Earlier surfaces and markers stay in the world, so the spacing keeps one case from
        // touching the next.
        x += 5;
    }
    EXPECT_TRUE(game.errors.empty());
}

TEST_F(MarkerTest, TheLastSurfaceEnteredWinsEvenWhenLower) {
    Surface("Ground", {0, 0, 0}, 1);
    SceneObject* marker = Marker({0, 0.55f, 0});
    Frames(3);
    ASSERT_NEAR(marker->Position().y, 1 / 1.8f, 1e-4f);
    // A lower block pushed in beside it, reaching up into the marker's ball.
    Surface("MoveableGround", {0.5f, -0.1f, 0}, 1.1f);
    Frames(3);
    // The new block's centre is -0.1 and its top 0.45, below the first block's 0.5. The marker
    // drops from about 0.556 to about 0.511, which shows that neither the highest surface nor the
    // first one is kept.
    EXPECT_NEAR(marker->Position().y, -0.1f + 1.1f / 1.8f, 1e-4f);
}

TEST_F(MarkerTest, TheCharacterArrivingFoldsItAwayAndRemovesItThreeSecondsLater) {
    Ref<SceneObject> marker = Marker({0, 5, 0});
    auto* anim = marker->GetComponentInChildren<Animator>();
    ASSERT_NE(anim, nullptr);
    SceneObject* player = Walker({0, 0, 3});
    // The capsule's centre comes to y = 5.1, next to the marker. No surface is near, so any change
    // of height would come from the character.
    MoveTo(player, {0, 4.6f, 0});
    EXPECT_EQ(anim->CurrentStateName(), "Inverse");
    EXPECT_NEAR(marker->Position().y, 5, 1e-5f) << "no height change for the character";
    game.Seconds(1);
    EXPECT_LT(marker->localScale.y, 0.05f) << "it shrank";
    // Together with the three frames of the move this makes about 2.95 s since the character
    // arrived; the next wait goes past 3 s.
    game.Seconds(1.9f);
    EXPECT_TRUE(marker);
    game.Seconds(0.2f);
    EXPECT_FALSE(marker);
    EXPECT_TRUE(game.errors.empty());
}

// The shipped character, blocks and marker together: a tap drops the marker, it settles on the block
// and folds away once the character has walked there.
TEST_F(MarkerTest, TheCharacterWalksToTheSettledMarkerAndItGoes) {
    World& w = world();
    SceneObject* eye = w.CreateObject("Main Camera");
    eye->tag = "MainCamera";
    eye->SetLocalPosition({2, 12, 0});
    // The camera looks straight down over the middle of the row, so the tapped point projects onto
    // the top of its block.
    eye->SetLocalRotation(Quat::Euler(90, 0, 0));
    auto* camera = eye->AddComponent<Camera>();
    SceneObject* level = w.CreateObject("Level");
    // The mask holds one bit, so the walkable surface is built from objects on the Ground layer.
    level->AddComponent<NavMeshSurface>()->layerMask = {1u << w.NameToLayer("Ground")};
    for (int x = 0; x < 5; ++x) {
        SceneObject* block = w.Instantiate("Blocks/Grass", level);
        ASSERT_NE(block, nullptr);
        block->SetLocalPosition({static_cast<float>(x), 0, 0});
    }
    SceneObject* player = w.Instantiate("Player/Player");
    ASSERT_NE(player, nullptr);
    player->SetPosition({0, 0.5f, 0});
    auto* controller = player->GetComponent<PlayerController>();
    Frames(2);

    const Vec3 screen = camera->WorldToScreenPoint({3, 0.5f, 0});
    // A tap is a press in one step and a release in the next, with a new input frame opened for
    // each.
    w.input.BeginFrame();
    w.input.PointerDown(0, {screen.x, screen.y});
    w.Step(1.0f / 60);
    w.input.BeginFrame();
    w.input.PointerUp(0, {screen.x, screen.y});
    w.Step(1.0f / 60);
    w.input.BeginFrame();
    ASSERT_TRUE(controller->tempParticle);
    // Holding a separate `Ref` lets the test follow this marker to its removal, whatever the
    // controller does with its own.
    Ref<SceneObject> marker = controller->tempParticle;
    Frames(3);
    EXPECT_NEAR(marker->Position().y, 1 / 1.8f, 1e-4f) << "on top of its block";
    EXPECT_TRUE(VecNear(controller->agent->Destination(), {3, 0.5f, 0}, 0.1f))
        << "the marker leaves the walk be";

    auto* anim = marker->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    int arrivedAfter = 0;
    // The cap of 300 frames, five seconds for a three-unit walk, turns a character that never
    // arrives into a failure instead of an endless loop.
    while (anim->CurrentStateName() != "Inverse" && arrivedAfter < 300) {
        Frames(1);
        ++arrivedAfter;
    }
    EXPECT_LT(arrivedAfter, 300) << "the character reached it";
    EXPECT_LT(Distance(player->Position(), {3, 0.5f, 0}), 0.5f);
    game.Seconds(3.1f);
    EXPECT_FALSE(marker);
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

// Taps and the character's ground checks look for the "Ground" layer, triggers included or not.
TEST_F(MarkerTest, TapsAndGroundChecksDoNotSeeTheMarker) {
    Marker({0, 0.6f, 0});
    Frames(2);
    const LayerMask ground{1u << world().NameToLayer("Ground")};
    RaycastHit hit;
    // The ray passes straight down through the marker with triggers included, so a miss shows that
    // the layer keeps it out of the way.
    EXPECT_FALSE(world().physics.Raycast({{0, 3, 0}, {0, -1, 0}}, hit, Physics::kNoLimit, ground, true));
    std::array<Collider*, 4> found{};
    EXPECT_EQ(world().physics.OverlapSphere({0, 0.6f, 0}, 0.5f, found, ground), 0);
}

// --- pipe -----------------------------------------------------------------------------------------------

TEST_F(AmbientTest, PipeLetsTheCharacterPassWithoutAnything) {
    SceneObject* pipe = world().CreateObject("Pipe");
    pipe->AddComponent<BoxCollider>()->isTrigger = true;
    pipe->AddComponent<Pipe>()->pipeIn = true;
    SceneObject* player = Walker({0, 5, 0});
    MoveTo(player, {0, -0.5f, 0});
    MoveTo(player, {0, 5, 0});
    EXPECT_TRUE(pipe->ActiveSelf());
    EXPECT_TRUE(VecNear(player->Position(), {0, 5, 0}));
    // This covers every recorded event since the fixture was built, not just those of the pass.
    EXPECT_TRUE(audio->events.empty());
    EXPECT_TRUE(game.errors.empty());
}

}  // namespace
}  // namespace stepstone::test
