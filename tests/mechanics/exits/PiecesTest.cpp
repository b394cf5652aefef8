// Keys, the door and the exit from their shipped templates, touched through the physics triggers by a
// small body tagged "Player".

#include <gtest/gtest.h>

#include <limits>

#include <memory>
#include <set>
#include <string>

#include "audio/AudioManager.h"
#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "mechanics/exits/Chapter4Finish.h"
#include "mechanics/exits/Door.h"
#include "mechanics/exits/Finish.h"
#include "mechanics/exits/FinishGame.h"
#include "mechanics/exits/Key.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/haptics/headless/RecordingHaptics.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/online/Online.h"
#include "platform/online/sqlite/LocalGamesService.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "player/CameraController.h"
#include "services/PlayAchievements.h"
#include "tests/GameFixture.h"
#include "ui/GameplayUI.h"

namespace stepstone::test {
namespace {

// Runs keys, doors, exits and endings in a small world of managers and reads back counters, game
// state, sounds and haptics. A body is moved into a piece's trigger and then parked at kAway, far
// below the pieces; the walk-in tests use the shipped character on a navigation mesh instead.
// Exits have to land and wait before they react, so those tests let time pass first. Tests that
// need progress create a DataManager themselves, because finishing a level ends in a different
// state without one.
const Vec3 kAway{0, -50, 0};

// The raw pointers refer to objects that live in game's world, so they are valid just as long as
// game is and must not be deleted here.
class PiecesTest : public ::testing::Test {
  protected:
    PiecesTest() : game(GameAssets(), FreshFolder("data")) {
        World& w = game.world;
        SceneObject* managers = w.CreateObject("Managers");
        gameManager = managers->AddComponent<GameManager>();
        audio = managers->AddComponent<AudioManager>();
        audio->sounds = {SoundGroup("Pieces", {"key", "door", "finish"})};
        auto recording = std::make_unique<RecordingHaptics>();
        // Taken before the move, which leaves recording empty; from then on the world owns the
        // recorder and this pointer just observes it.
        haptics = recording.get();
        w.haptics = std::move(recording);
        // Disabled before its first frame: it counts keys, but builds no level template of its own.
        levels = w.CreateObject("LevelManager")->AddComponent<LevelManager>();
        levels->SetEnabled(false);

        toucher = w.CreateObject("Toucher");
        toucher->tag = "Player";
        toucher->SetLocalPosition(kAway);
        toucher->AddComponent<SphereCollider>()->radius = 0.2f;
        // Kinematic, so that gravity and collisions leave the body where the tests put it.
        toucher->AddComponent<Rigidbody>()->isKinematic = true;
        // The managers get their first frame before the state is set, so their start-up cannot
        // overwrite Playing.
        game.Frames(1);
        gameManager->gameState = GameState::Playing;
    }

    World& world() { return game.world; }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed
    // placement is therefore reported, but the null pointer still reaches the caller.
    SceneObject* Place(const char* templatePath, Vec3 at, Vec3 angles = {}) {
        SceneObject* piece =
            world().Instantiate(*world().resources.Load(templatePath), at, Quat::Euler(angles));
        EXPECT_NE(piece, nullptr) << templatePath;
        return piece;
    }
    // The body steps into the piece's trigger for a few frames and out again.
    void Touch(const SceneObject& piece, Vec3 offset = {}) {
        toucher->SetPosition(piece.Position() + offset);
        game.Frames(3);
        toucher->SetPosition(kAway);
        // The frames outside let the contact end, so that the next Touch counts as a new entry.
        game.Frames(3);
    }
    // Tells whether the sound is playing right now, not how often it has played. A test that
    // checks a sound twice has to stop it in between. The name must be one of the sounds set up in
    // the constructor.
    bool Played(const char* sound) { return audio->Find(sound)->audioSource->IsPlaying(); }
    int KeysEver() { return world().prefs.GetInt(Key::CollectedPreference); }

    GameWorld game;
    GameManager* gameManager = nullptr;
    AudioManager* audio = nullptr;
    RecordingHaptics* haptics = nullptr;
    LevelManager* levels = nullptr;
    SceneObject* toucher = nullptr;
};

// --- keys --------------------------------------------------------------------------------------------

TEST_F(PiecesTest, KeysAreCountedByTheLevelAndTheHudAndTheLastOneUnlocksTheDoor) {
    world().Instantiate("UI/GameplayHUD");
    SceneObject* door = Place("Pieces/Door", {6, 0.5f, 0});
    SceneObject* keys[] = {Place("Pieces/Key", {0, 1.1f, 0}), Place("Pieces/Key", {2, 1.1f, 0}),
                           Place("Pieces/Key", {4, 1.1f, 0})};
    // Has to match the number of keys placed, since the door unlocks when the collected count
    // reaches it.
    levels->keysInLevel = 3;
    game.Frames(1);
    ASSERT_TRUE(GameplayUI::Instance && GameplayUI::Instance->keyText);

    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("key " + std::to_string(n));
        // Checked before each key, the third included, so the door is known to be locked right up
        // to the last one.
        EXPECT_FALSE(door->GetComponent<Door>()->isUnlocked);
        SceneObject& key = *keys[n - 1];
        // Silences the previous key, whose sound could still be playing and would make the check
        // below pass by itself.
        audio->Stop("key");
        // The key stays where it is, so its position plus the offset is where the body will be at
        // the contact and where the burst has to appear.
        const Vec3 touchedAt = key.Position() + Vec3{0.3f, -0.2f, 0};
        Touch(key, {0.3f, -0.2f, 0});
        EXPECT_EQ(levels->collectedKeys, n);
        EXPECT_EQ(GameplayUI::Instance->keyText->text, std::to_string(n) + " / 3");
        EXPECT_EQ(KeysEver(), n);
        EXPECT_FALSE(key.ActiveSelf());
        EXPECT_FALSE(key.GetComponent<Collider>()->IsEnabled());
        EXPECT_TRUE(Played("key"));
        // A Ref turns false once its object is destroyed, which the last check of the loop relies
        // on; a plain pointer would dangle.
        const Ref<SceneObject> burst(world().Find("KeyBurst"));
        ASSERT_TRUE(burst);
        EXPECT_TRUE(VecNear(burst->Position(), touchedAt, 1e-4f)) << "where the character stood";
        EXPECT_TRUE(burst->Rotation() == Quat::Identity());
        EXPECT_TRUE(burst->GetComponent<ParticleEffect>()->IsPlaying());
        game.Seconds(0.4f);
        EXPECT_FALSE(burst->GetComponent<ParticleEffect>()->IsPlaying()) << "a short burst";
        // Together with the 0.4 s above this makes 1.3 s, by which time the burst has to be gone.
        // The next key then finds its own burst by the same name.
        game.Seconds(0.9f);
        EXPECT_FALSE(burst) << "the burst removes itself";
    }
    EXPECT_TRUE(door->GetComponent<Door>()->isUnlocked);
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

// The count is saved data and may stand at the largest int already; it stays there.
TEST_F(PiecesTest, TheKeysEverCollectedStopAtTheLargestCount) {
    world().prefs.SetInt(Key::CollectedPreference, std::numeric_limits<int>::max());
    SceneObject* key = Place("Pieces/Key", {0, 1.1f, 0});
    // More than the one key placed, so collecting it does not also complete the level's set.
    levels->keysInLevel = 2;
    game.Frames(1);
    // The saved count stands at the largest int, where adding one would overflow, which is
    // undefined for a signed type. The level's own count still has to go up.
    key->GetComponent<Key>()->OnTriggerEnter(*toucher);
    EXPECT_EQ(levels->collectedKeys, 1);
    EXPECT_EQ(KeysEver(), std::numeric_limits<int>::max());
}

TEST_F(PiecesTest, AKeyCountsOnceEvenWhenTwoContactsArrive) {
    SceneObject* key = Place("Pieces/Key", {0, 1.1f, 0});
    levels->keysInLevel = 2;
    game.Frames(1);
    Key& k = *key->GetComponent<Key>();
    k.OnTriggerEnter(*toucher);
    // Called directly because the first contact has already switched off the key and its collider,
    // so physics would not deliver a second one.
    k.OnTriggerEnter(*toucher);
    EXPECT_EQ(levels->collectedKeys, 1);
    EXPECT_EQ(KeysEver(), 1);

    // Something else than the character is no contact at all.
    SceneObject* other = Place("Pieces/Key", {2, 1.1f, 0});
    SceneObject* crate = world().CreateObject("Crate");
    other->GetComponent<Key>()->OnTriggerEnter(*crate);
    EXPECT_TRUE(other->ActiveSelf());
    EXPECT_EQ(levels->collectedKeys, 1);
}

TEST_F(PiecesTest, KeyAchievementsGoByTheCountBeforeTheKey) {
    GamesCatalog catalog{{{"k5", "5 keys", "", 1},
                          {"k25", "25 keys", "", 1},
                          {"k50", "50 keys", "", 1},
                          {"k100", "100 keys", "", 1}},
                         {}};
    auto service = std::make_unique<LocalGamesService>(FreshFolder("games") / "games.sqlite", catalog, "Ada");
    // The reference stays valid after the move below, since moving a unique_ptr hands over the
    // object without relocating it.
    LocalGamesService& games = *service;
    world().online.games = std::move(service);
    world().online.config.gamesServiceIds = {{"achievement_5_keys", "k5"},
                                             {"achievement_25_keys", "k25"},
                                             {"achievement_50_keys", "k50"},
                                             {"achievement_100_keys", "k100"}};
    games.Authenticate([](bool) {});
    auto unlocked = [&] {
        std::set<std::string> ids;
        for (const auto& row : games.Achievements())
            if (row.unlocked) ids.insert(row.id);
        return ids;
    };
    // Sets the saved count and then collects a new key at the same spot, which is free because
    // collected keys are inactive.
    auto collectWith = [&](int before) {
        world().prefs.SetInt(Key::CollectedPreference, before);
        Touch(*Place("Pieces/Key", {0, 1.1f, 0}));
        EXPECT_EQ(KeysEver(), before + 1);
    };

    // A count of 4 earns the first achievement further down, so an empty result here is due to the
    // missing reporter and not to the count.
    collectWith(4);
    EXPECT_TRUE(unlocked().empty()) << "without a reporter the key is only counted";

    world().CreateObject("PlayServices")->AddComponent<PlayAchievements>();
    // The unlocked sets build up from case to case. The 101st key comes first and must unlock
    // nothing, which shows that an achievement needs its exact count: with 4 keys before, the
    // fifth unlocks k5, while 100 before is past every threshold and matches none.
    struct Case {
        int before;
        std::set<std::string> unlocked;
    } cases[] = {{100, {}},  // the 101st key
                 {3, {}},
                 {4, {"k5"}},
                 {24, {"k5", "k25"}},
                 {49, {"k5", "k25", "k50"}},
                 {99, {"k5", "k25", "k50", "k100"}}};
    for (const Case& c : cases) {
        collectWith(c.before);
        EXPECT_EQ(unlocked(), c.unlocked) << "with " << c.before << " keys before";
    }
}

// --- the door ------------------------------------------------------------------------------------------

TEST_F(PiecesTest, TheDoorFliesDownAndTurnsIntoPlaceWhileLocked) {
    SceneObject* door = Place("Pieces/Door", {2, 0.5f, 7}, {0, 90, 0});
    const Door& d = *door->GetComponent<Door>();
    // The place where the door was put is its landing point. It starts five units above, 0.5 + 5 =
    // 5.5, at the same point to which it later leaves.
    EXPECT_TRUE(VecNear(d.currentPos, {2, 0.5f, 7}));
    EXPECT_TRUE(VecNear(d.moveOutPos, {2, 5.5f, 7}));
    EXPECT_TRUE(VecNear(d.moveOutScale, {6, 6, 6}));
    EXPECT_TRUE(VecNear(door->Position(), {2, 5.5f, 7}));

    // The angles go down from 360 to 90 as numbers: midway the door faces between 360 and 90 the long
    // way round, never the short way through 0.
    float lastAngle = 360, lastHeight = 5.5f;
    // Samples four times within the first second; angle and height must both fall from one sample
    // to the next, so a jump or a turn the other way would fail.
    for (int sample = 1; sample <= 4; ++sample) {
        game.Seconds(0.25f);
        const float angle = door->LocalEulerAngles().y, height = door->Position().y;
        EXPECT_LT(angle, lastAngle) << "sample " << sample;
        EXPECT_GT(angle, 90) << "sample " << sample;
        EXPECT_LT(height, lastHeight) << "sample " << sample;
        if (sample == 2) {
            EXPECT_GT(angle, 180) << "half a second in, less than half the turn is done";
        }
        lastAngle = angle;
        lastHeight = height;
    }
    game.Seconds(12);
    EXPECT_TRUE(VecNear(door->Position(), {2, 0.5f, 7}, 1e-5f));
    EXPECT_NEAR(door->LocalEulerAngles().y, 90, 1e-2f);
    EXPECT_TRUE(VecNear(door->localScale, {1, 1, 1}));
    // The burst belongs to the flight away, so landing must not leave one behind.
    EXPECT_FALSE(world().Find("DoorBurst"));
}

TEST_F(PiecesTest, AnUnlockedDoorFliesUpGrowsAndVanishesWithSoundBurstAndHaptic) {
    for (bool vibration : {true, false}) {
        SCOPED_TRACE(vibration ? "vibration on" : "vibration off");
        // Both the haptics record and the sound carry over from the first pass, so they are reset
        // to make the second pass prove its own.
        haptics->played.clear();
        audio->Stop("door");
        DataManager* data = world().CreateObject("DataManager")->AddComponent<DataManager>();
        data->vibration = vibration;
        SceneObject* door = Place("Pieces/Door", {0, 0.5f, 0});
        Ref<SceneObject> alive(door);
        // Ten seconds let the door land first, so the flight up starts from a known place and
        // scale.
        game.Seconds(10);
        ASSERT_TRUE(VecNear(door->Position(), {0, 0.5f, 0}, 1e-5f));
        door->GetComponent<Door>()->isUnlocked = true;

        bool grewEarly = false;
        int frames = 0;
        Vec3 last = door->Position();
        while (alive && frames < 600) {
            // Recorded before each frame because the door destroys itself during one; after the
            // loop it holds the last position that could be read.
            last = door->Position();
            // A scale other than 1 while the door is still 0.3 or more from its way-out point
            // means that it grew too early.
            if (door->localScale.x != 1 && Distance(last, {0, 5.5f, 0}) >= 0.3f) grewEarly = true;
            game.Frames(1);
            ++frames;
        }
        ASSERT_FALSE(alive) << "the door is gone";
        EXPECT_FALSE(grewEarly) << "it grows only within 0.3 of its way-out point";
        EXPECT_LT(Distance(last, {0, 5.5f, 0}), 0.3f);
        EXPECT_TRUE(Played("door"));
        SceneObject* burst = world().Find("DoorBurst");
        ASSERT_NE(burst, nullptr);
        EXPECT_LT(Distance(burst->Position(), {0, 5.5f, 0}), 0.3f);
        EXPECT_EQ(haptics->played,
                  vibration ? std::vector{HapticKind::SoftImpact} : std::vector<HapticKind>{});
        world().Destroy(&data->Owner());
        // The next pass looks the burst up by name and could otherwise find this old one.
        world().Destroy(burst);
        game.Frames(1);
    }
}

TEST_F(PiecesTest, ADoorUnlockedInFlightTurnsBackAtOnce) {
    SceneObject* door = Place("Pieces/Door", {0, 0.5f, 0}, {0, 90, 0});
    // Half a second is too short to land, so the unlock catches the door between its two end
    // points; the assertion on the height confirms it.
    game.Seconds(0.5f);
    const Vec3 before = door->Position();
    const float angleBefore = door->LocalEulerAngles().y;
    ASSERT_GT(before.y, 1) << "still on its way down";
    door->GetComponent<Door>()->isUnlocked = true;
    game.Frames(1);
    EXPECT_GT(door->Position().y, before.y);
    EXPECT_GT(door->LocalEulerAngles().y, angleBefore) << "turning back toward 360";
    const Ref<SceneObject> alive(door);
    for (int frames = 0; alive && frames < 600; ++frames) game.Frames(1);
    EXPECT_FALSE(alive) << "and vanishes";
    EXPECT_TRUE(world().Find("DoorBurst"));
}

// --- the exit ----------------------------------------------------------------------------------------

class ExitTest : public PiecesTest {
  protected:
    ExitTest() {
        // home can be used here because member initializers run before the constructor's body,
        // although it is declared further down.
        exit = Place("Pieces/Finish", home);
        finish = exit->GetComponent<Finish>();
    }
    // Frames until the exit has landed; false if it never does.
    bool WaitForLanding() {
        for (int frames = 0; frames < 600; ++frames) {
            // Compares the squared distance, so 1e-10 stands for a distance of 1e-5.
            if ((exit->Position() - home).SqrMagnitude() < 1e-10f) return true;
            game.Frames(1);
        }
        return false;
    }
    // The exit counts as open while its collider is enabled; a closed one gets no contact at all.
    bool Open() { return finish->col->IsEnabled(); }

    const Vec3 home{3, 0.5f, 1};
    SceneObject* exit = nullptr;
    Finish* finish = nullptr;
};

TEST_F(ExitTest, TheExitShrinksDescendsLandsAndOpensThreeSecondsLater) {
    ASSERT_TRUE(finish->col);
    EXPECT_FALSE(Open());
    // It starts at 30 times its size and 20 units above its place, 0.5 + 20 = 20.5, and stays up
    // there until it has shrunk far enough.
    EXPECT_TRUE(VecNear(exit->localScale, {30, 30, 30}));
    EXPECT_TRUE(VecNear(exit->Position(), {3, 20.5f, 1}));
    EXPECT_TRUE(VecNear(finish->finishingPos, {3, 20.5f, 1}));

    game.Seconds(0.7f);  // down to about 16.7: still up there
    EXPECT_LT(exit->localScale.x, 17);
    EXPECT_TRUE(VecNear(exit->Position(), {3, 20.5f, 1}));
    game.Seconds(0.2f);  // past 15: on its way down
    EXPECT_LT(exit->Position().y, 20);

    // Touched on the way down, it does nothing.
    Touch(*exit, {0, 0.5f, 0});
    EXPECT_FALSE(finish->isFinished);

    ASSERT_TRUE(WaitForLanding());
    EXPECT_TRUE(VecNear(exit->localScale, {1, 1, 1}, 1e-4f));
    EXPECT_FALSE(Open());
    // Leaves just under 0.1 s of the three seconds, during which Touch can still try the closed
    // exit. The frames that Touch runs count toward the wait as well.
    game.Seconds(2.9f);
    EXPECT_FALSE(Open());
    Touch(*exit, {0, 0.5f, 0});
    EXPECT_FALSE(finish->isFinished) << "not before its 3 s are over";
    game.Seconds(0.2f);
    EXPECT_TRUE(Open());
}

TEST_F(ExitTest, EnteringTheOpenExitFinishesTheLevelOnce) {
    DataManager* data = world().CreateObject("DataManager")->AddComponent<DataManager>();
    data->chapterCount = 1;
    data->levelCount = 3;
    ASSERT_TRUE(WaitForLanding());
    game.Seconds(3.1f);
    ASSERT_TRUE(Open());

    // Moves the body in by hand and leaves it there for two frames, because the longer Touch would
    // use up part of the short pop that is measured below.
    toucher->SetPosition(home + Vec3{0, 0.5f, 0});
    game.Frames(2);
    EXPECT_TRUE(finish->isFinished);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(Played("finish"));
    EXPECT_EQ(data->levelCount, 4) << "the progress advanced";
    EXPECT_EQ(gameManager->gameState, GameState::GameOver) << "and the next level is on its way";

    // Called directly, since the collider is off by now and physics would report nothing. The
    // progress must not advance a second time.
    finish->OnTriggerEnter(*toucher);  // a second contact
    EXPECT_EQ(data->levelCount, 4);

    // It pops and settles back to its own size, turns toward 360 without wrapping round, and lifts away.
    game.Seconds(Finish::PopSeconds / 2);
    EXPECT_GT(exit->localScale.x, 1.1f);
    game.Seconds(0.5f);
    EXPECT_TRUE(VecNear(exit->localScale, {1, 1, 1}, 1e-4f)) << "it stays in scale beside the level";
    const float lifted = exit->Position().y;
    EXPECT_GT(lifted, home.y);
    float lastAngle = exit->LocalEulerAngles().y;
    EXPECT_GT(lastAngle, 200);
    game.Seconds(1);
    // Over one second the exit rises by RiseSpeed itself, so the constant can be compared without
    // a factor; the tolerance absorbs frame rounding.
    EXPECT_NEAR(exit->Position().y, lifted + Finish::RiseSpeed, 0.05f);
    EXPECT_GT(exit->LocalEulerAngles().y, lastAngle);
    EXPECT_LE(exit->LocalEulerAngles().y, 360);
}

// No DataManager exists here, so there is no next level to move to and the state stays at
// Finished, whereas the test above ends in GameOver.
TEST_F(ExitTest, WithoutAProgressModelTheStateIsFinished) {
    ASSERT_TRUE(WaitForLanding());
    game.Seconds(3.1f);
    Touch(*exit, {0, 0.5f, 0});
    EXPECT_TRUE(finish->isFinished);
    EXPECT_EQ(gameManager->gameState, GameState::Finished);
}

TEST_F(ExitTest, TheExitRefusesAFallenCharacter) {
    DataManager* data = world().CreateObject("DataManager")->AddComponent<DataManager>();
    data->levelCount = 3;
    ASSERT_TRUE(WaitForLanding());
    game.Seconds(3.1f);
    // The exit is already open, so the state alone can refuse the contact. It has to stay open and
    // leave sound and progress untouched.
    gameManager->gameState = GameState::GameOver;
    Touch(*exit, {0, 0.5f, 0});
    EXPECT_FALSE(finish->isFinished);
    EXPECT_TRUE(Open());
    EXPECT_FALSE(Played("finish"));
    EXPECT_EQ(data->levelCount, 3);
}

// --- the character walking in ------------------------------------------------------------------------

// A row of grass blocks with a side block, the shipped character at one end, the exit at the other, the
// door across the row in front of the exit and the key on the side block. The character's own capsule
// and body set the triggers off; the door stands in the walkable-area build like in a level.
class WalkInTest : public PiecesTest {
  protected:
    WalkInTest() {
        SceneObject* level = world().CreateObject("Level");
        surface = level->AddComponent<NavMeshSurface>();
        // A mask has one bit per layer, so the layer's number has to be shifted into place: layer
        // 3, for example, would be 1 << 3 = 8.
        surface->layerMask = {1u << world().NameToLayer("Ground")};
        // Turned off so that the mesh is built once by hand below, when the door stands in its
        // final place. A build at the start would find the door still in the air.
        surface->buildOnStart = false;
        const Resource& grass = *world().resources.Load("Blocks/Grass");
        // Six blocks in a row along x and one beside the third, which gives the key a place that
        // can be reached without passing the door at x 4.
        for (Vec3 at : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{2, 0, 0}, Vec3{3, 0, 0}, Vec3{4, 0, 0},
                        Vec3{5, 0, 0}, Vec3{2, 0, 1}})
            world().Instantiate(grass, at, Quat::Identity(), level);
        door = world().Instantiate(*world().resources.Load("Pieces/Door"), Vec3{4, 0.5f, 0},
                                   Quat::Euler(0, 90, 0), level);
        player = Place("Player/Player", {0, 0.5f, 0});
        key = Place("Pieces/Key", {2, 1.1f, 1});
        exit = Place("Pieces/Finish", {5, 0.5f, 0});
        levels->keysInLevel = 1;
        game.Seconds(7);  // the door has landed, the exit has landed and opened
        surface->BuildNavMesh();
    }
    // True when a path there was found; the character walks as far as it leads.
    bool WalkTo(Vec3 point) {
        // The time runs whether or not a path was found, so after a false result the character has
        // still gone as far as it could.
        const bool found = player->GetComponent<NavMeshAgent>()->SetDestination(point);
        game.Seconds(3);
        return found;
    }

    NavMeshSurface* surface = nullptr;
    SceneObject* door = nullptr;
    SceneObject* player = nullptr;
    SceneObject* key = nullptr;
    SceneObject* exit = nullptr;
};

TEST_F(WalkInTest, TheDoorHoldsTheCharacterBackUntilTheKeyIsTakenThenTheExitFinishes) {
    const Finish& finish = *exit->GetComponent<Finish>();
    ASSERT_TRUE(finish.col->IsEnabled());
    // The result is ignored on purpose: with the door in the way, what counts is where the
    // character stops, which has to be short of the door at x 4.
    WalkTo({5, 0.5f, 0});
    EXPECT_LT(player->Position().x, 3.8f) << "no way through the locked door";
    EXPECT_FALSE(finish.isFinished);

    // Taken before the walk: the door may fly off and be gone before the walk's time is up.
    const Ref<SceneObject> standing(door);
    ASSERT_TRUE(WalkTo({2, 0.5f, 1}));
    EXPECT_EQ(levels->collectedKeys, 1);
    EXPECT_FALSE(key->ActiveSelf());
    // The key was taken during the walk, and this gives the door time to leave before the way
    // through is tried.
    game.Seconds(4);
    EXPECT_FALSE(standing) << "the unlocked door has flown away";

    // This time a path has to be found, so the assertion also shows that the door no longer blocks
    // the walkable area.
    ASSERT_TRUE(WalkTo({5, 0.5f, 0}));
    EXPECT_TRUE(finish.isFinished);
    EXPECT_EQ(gameManager->gameState, GameState::Finished);
    EXPECT_EQ(KeysEver(), 1);
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

// --- the endings ------------------------------------------------------------------------------------

TEST_F(PiecesTest, TheCrystalEitherAnimatesOrFinishesTheLevelOnce) {
    for (bool shouldFinish : {false, true}) {
        SCOPED_TRACE(shouldFinish ? "finishes" : "animates");
        gameManager->gameState = GameState::Playing;
        // Each pass gets its own progress, since the finishing pass changes it; it is destroyed
        // again at the end of the loop.
        DataManager* data = world().CreateObject("DataManager")->AddComponent<DataManager>();
        // Level 10 of chapter 3 is where a finish rolls over: the level goes back to 1 and the
        // chapter on to 4. Without a finish both numbers stay.
        data->levelCount = 10;
        data->chapterCount = 3;
        SceneObject* crystal = Place("Pieces/Crystal", {0, 0.5f, 0});
        FinishGame& ending = *crystal->GetComponent<FinishGame>();
        ending.shouldFinish = shouldFinish;
        game.Frames(1);
        ASSERT_TRUE(ending.finishObject);

        Touch(*crystal, {0, 0.5f, 0});
        EXPECT_TRUE(ending.isTriggered);
        EXPECT_EQ(ending.finishObject->GetBool("FINISHGAME"), !shouldFinish);
        EXPECT_EQ(data->levelCount, shouldFinish ? 1 : 10);
        EXPECT_EQ(data->chapterCount, shouldFinish ? 4 : 3);
        EXPECT_EQ(gameManager->gameState, shouldFinish ? GameState::GameOver : GameState::Playing)
            << "finishing the chapter moves on to its outro";

        // Cleared by hand so that a second contact which set it again would be noticed.
        ending.finishObject->SetBool("FINISHGAME", false);
        Touch(*crystal, {0, 0.5f, 0});
        EXPECT_FALSE(ending.finishObject->GetBool("FINISHGAME")) << "a second contact does nothing";
        EXPECT_EQ(data->chapterCount, shouldFinish ? 4 : 3);

        gameManager->StopAllRoutines();  // no outro scene in this test
        world().Destroy(crystal);
        world().Destroy(&data->Owner());
        game.Frames(1);
    }
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

TEST_F(WalkInTest, TheClosingSequenceFliesTheCameraAndLetsTheCharacterGoAfterEightSeconds) {
    SceneObject* hud = world().Instantiate("UI/GameplayHUD");
    SceneObject* eye = world().CreateObject("Main Camera");
    eye->tag = "MainCamera";
    eye->SetLocalPosition({0, 8, -8});
    eye->SetLocalRotation(Quat::Euler(40, 0, 0));
    Camera* camera = eye->AddComponent<Camera>();
    // The controller has to be switched off by the sequence, or it would go on moving the same
    // camera.
    CameraController* orbit = eye->AddComponent<CameraController>();
    SceneObject* view = world().CreateObject("CameraPosition");
    view->SetLocalPosition({6, 3, -4});
    view->SetLocalRotation(Quat::Euler(20, -60, 0));
    SceneObject* target = world().CreateObject("Target");
    target->SetLocalPosition({3, 0.5f, 0});

    SceneObject* trigger = world().CreateObject("Closing");
    // Lies on the row between the character's start at x 0 and its destination at x 3, so the walk
    // leads through it.
    trigger->SetLocalPosition({1.5f, 1, 0});
    trigger->AddComponent<BoxCollider>()->isTrigger = true;
    Chapter4Finish& closing = *trigger->AddComponent<Chapter4Finish>();
    // Both references are set before the first frame, in which the sequence also finds the main
    // camera by itself.
    closing.target = target;
    closing.cameraPosition = view;
    game.Frames(1);
    EXPECT_EQ(closing.cam.Get(), camera);

    ASSERT_TRUE(player->GetComponent<NavMeshAgent>()->SetDestination({3, 0.5f, 0}));
    int frames = 0;
    while (!closing.moveCamera && frames++ < 180) game.Frames(1);
    ASSERT_TRUE(closing.moveCamera) << "the character walked into the trigger";
    EXPECT_FALSE(hud->FindChild("GameplayPanel")->ActiveSelf()) << "the HUD steps aside for the sequence";
    // Kept to show later that the character does not drift while it is held.
    const Vec3 stoppedAt = player->Position();
    EXPECT_LT(stoppedAt.x, 2.5f);
    EXPECT_FALSE(trigger->GetComponent<Collider>()->IsEnabled());
    EXPECT_FALSE(orbit->IsEnabled());
    EXPECT_FALSE(player->GetComponent<NavMeshAgent>()->IsEnabled());
    EXPECT_TRUE(player->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_EQ(gameManager->gameState, GameState::Finished);

    game.Seconds(3);
    EXPECT_TRUE(VecNear(eye->Position(), view->Position(), 1e-3f));
    EXPECT_LT(Angle(eye->Rotation(), view->Rotation()), 0.1f);
    EXPECT_NEAR(camera->fieldOfView, 80, 0.01f);
    EXPECT_TRUE(VecNear(player->Position(), stoppedAt, 1e-4f)) << "the character is held";

    // 3 + 4.8 = 7.8 s is just before the eight seconds and another 0.4 s makes 8.2 s, just after,
    // so the release is pinned between the two.
    game.Seconds(4.8f);
    EXPECT_FALSE(player->GetComponent<NavMeshAgent>()->IsEnabled()) << "7.8 s after the contact";
    game.Seconds(0.4f);
    EXPECT_TRUE(player->GetComponent<NavMeshAgent>()->IsEnabled());
    EXPECT_FALSE(player->GetComponent<Rigidbody>()->isKinematic);
    // No new destination is given here, so the walk to the target has to come from the sequence
    // itself.
    game.Seconds(2);
    EXPECT_TRUE(VecNear(player->Position(), {3, 0.5f, 0}, 0.1f)) << "walked to the target";
    EXPECT_TRUE(VecNear(eye->Position(), view->Position(), 1e-3f)) << "the camera stays where it flew";
    EXPECT_EQ(gameManager->gameState, GameState::Finished);
}

}  // namespace
}  // namespace stepstone::test
