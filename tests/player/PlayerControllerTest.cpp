// The character from its shipped template: tap-to-walk, speeds per surface, jumps, chains and hits.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/haptics/headless/RecordingHaptics.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "player/PlayerCheckGround.h"
#include "player/PlayerController.h"
#include "player/PlayerHealth.h"
#include "tests/GameFixture.h"

namespace stepstone::test {
namespace {

// A 10 x 10 walkable floor (top at y = 0) inside a wider ground plane that is not part of the mesh, a
// camera straight above, and the character at the origin.
class PlayerTest : public ::testing::Test {
  protected:
    PlayerTest() : game(GameAssets(), FreshFolder("data")) {
        World& w = game.world;
        manager = w.CreateObject("GameManager")->AddComponent<GameManager>();
        data = w.CreateObject("DataManager")->AddComponent<DataManager>();
        audio = w.CreateObject("AudioManager")->AddComponent<AudioManager>();
        audio->sounds = {SoundGroup("Player", {"footstep", "bridge"})};
        auto recording = std::make_unique<RecordingHaptics>();
        haptics = recording.get();
        w.haptics = std::move(recording);
        SceneObject* eye = w.CreateObject("Main Camera");
        eye->tag = "MainCamera";
        eye->SetLocalPosition({0, 20, 0});
        eye->SetLocalRotation(Quat::Euler(90, 0, 0));
        camera = eye->AddComponent<Camera>();
        SceneObject* level = w.CreateObject("Level");
        level->AddComponent<NavMeshSurface>()->layerMask = {1u << 9};
        Block("Floor", level, {0, -0.5f, 0}, {10, 1, 10}, "Ground");
        Block("Backdrop", nullptr, {0, -0.5f, 0}, {30, 1, 30}, "Ground");
        player = w.Instantiate("Player/Player");
        controller = player->GetComponent<PlayerController>();
        Frames(2);
        manager->gameState = GameState::Playing;
    }

    SceneObject* Block(const char* name, SceneObject* parent, Vec3 at, Vec3 size, const char* layer,
                       bool trigger = false) {
        SceneObject* o = game.world.CreateObject(name, parent);
        o->SetLocalPosition(at);
        o->layer = game.world.NameToLayer(layer);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return o;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            game.world.input.BeginFrame();
            game.world.Step(1.0f / 60);
        }
    }
    // A press and a release on the spot of the ground seen at `ground`.
    void Tap(Vec3 ground, bool overUI = false) {
        const Vec3 screen = camera->WorldToScreenPoint(ground);
        Input& input = game.world.input;
        input.BeginFrame();
        input.SetPointerOverUI(overUI);
        input.PointerDown(0, {screen.x, screen.y});
        game.world.Step(1.0f / 60);
        input.BeginFrame();
        input.PointerUp(0, {screen.x, screen.y});
        game.world.Step(1.0f / 60);
        input.SetPointerOverUI(false);
    }
    NavMeshAgent& Agent() { return *controller->agent; }
    bool Playing(const char* sound) { return audio->Find(sound)->audioSource->IsPlaying(); }

    GameWorld game;
    GameManager* manager = nullptr;
    DataManager* data = nullptr;
    AudioManager* audio = nullptr;
    RecordingHaptics* haptics = nullptr;
    Camera* camera = nullptr;
    SceneObject* player = nullptr;
    PlayerController* controller = nullptr;
};

TEST_F(PlayerTest, TapWalksToTheNearestReachablePointWithinReach) {
    ASSERT_TRUE(controller && controller->agent && controller->rb);
    ASSERT_TRUE(game.errors.empty()) << game.errors.front();
    const float raise = 0.3f / 3;  // a third of the marker template's own height

    Tap({3, 0, 2});
    ASSERT_TRUE(controller->tempParticle);
    EXPECT_EQ(controller->tempParticle->name, "PathMarker");
    EXPECT_TRUE(VecNear(controller->tempParticle->Position(), {3, raise, 2}, 1e-3f));
    EXPECT_TRUE(VecNear(Agent().Destination(), {3, 0, 2}, 0.06f));
    EXPECT_FALSE(Agent().updateRotation);
    Frames(120);
    EXPECT_TRUE(VecNear(player->Position(), {3, 0, 2}, 0.1f)) << "walked to the snapped point";

    // 1.5 units beyond the walkable edge (x = 4.75): out of reach. The old marker goes, the walk goes on.
    const Ref<SceneObject> previous = controller->tempParticle;
    Tap({6.25f, 0, 1});
    EXPECT_FALSE(previous);
    EXPECT_FALSE(controller->tempParticle);
    ASSERT_TRUE(controller->errorTempParticle);
    EXPECT_EQ(controller->errorTempParticle->name, "ErrorMarker");
    EXPECT_TRUE(VecNear(Agent().Destination(), {3, 0, 2}, 0.06f));
    // Its cross shakes on the spot, then comes to rest there.
    const SceneObject& cross = *controller->errorTempParticle->FindChild("Cross");
    float swing = 0;
    for (int frame = 0; frame < 30; ++frame, Frames(1))
        swing = std::max(swing, std::fabs(cross.localPosition.x));
    EXPECT_GT(swing, 0.2f);
    EXPECT_NEAR(cross.localPosition.x, 0, 1e-3f);

    // 1.0 unit beyond it: the character walks to the edge, the marker stands where the tap landed.
    Tap({5.75f, 0, 1});
    EXPECT_FALSE(controller->errorTempParticle);
    ASSERT_TRUE(controller->tempParticle);
    EXPECT_TRUE(VecNear(controller->tempParticle->Position(), {5.75f, raise, 1}, 1e-3f));
    EXPECT_NEAR(Agent().Destination().x, 4.75f, 0.1f);
    Frames(180);
    EXPECT_NEAR(player->Position().x, 4.75f, 0.1f);
    EXPECT_NEAR(player->Position().z, 1, 0.1f);
    EXPECT_NEAR(player->Position().y, 0, 0.1f);
}

// A tap on the top of a piece standing too high above the walkable area (a door, seen over the block
// behind it) counts for the ground behind it instead of showing "cannot go there".
TEST_F(PlayerTest, TapOnATallPieceCountsForTheGroundBehindIt) {
    Block("Pillar", nullptr, {2, 1.5f, 2}, {1, 3, 1}, "Ground");
    Frames(1);
    Tap({2, 3, 2});
    EXPECT_FALSE(controller->errorTempParticle);
    ASSERT_TRUE(controller->tempParticle);
    // At the pillar's foot: the mesh leaves its place out.
    EXPECT_LT(Distance(Agent().Destination(), {2, 0, 2}), 0.75f);
}

// A tap that meets the side of a piece standing on the ground (a shut door, seen from aslant) is meant
// for the ground seen past it: the character walks there when it can, around the piece.
TEST_F(PlayerTest, TapOnASidePieceWalksToTheGroundSeenPastIt) {
    camera->Owner().SetLocalPosition({0, 10, -10});
    camera->Owner().SetLocalRotation(Quat::Euler(45, 0, 0));
    Block("Wall", nullptr, {2, 0.8f, 2}, {1, 1.6f, 0.3f}, "Ground");
    game.world.FindObjectOfType<NavMeshSurface>()->BuildNavMesh();
    Frames(1);
    Tap({2, 0, 3});
    EXPECT_FALSE(controller->errorTempParticle);
    EXPECT_TRUE(VecNear(Agent().Destination(), {2, 0, 3}, 0.1f));
    Frames(240);
    EXPECT_TRUE(VecNear(player->Position(), {2, 0, 3}, 0.1f));
}

// The "cannot go there" marker stays while the level stays as it is, and goes once the walkable area
// is built again (a block moved, a door opened).
TEST_F(PlayerTest, TheErrorMarkerGoesWhenTheLevelChangesUnderIt) {
    Tap({6.25f, 0, 1});
    ASSERT_TRUE(controller->errorTempParticle);
    const Ref<SceneObject> marker = controller->errorTempParticle;
    Frames(10);
    EXPECT_TRUE(marker) << "nothing changed yet";
    game.world.FindObjectOfType<NavMeshSurface>()->BuildNavMesh();
    Frames(2);
    EXPECT_FALSE(marker);
    EXPECT_FALSE(controller->errorTempParticle);
}

TEST_F(PlayerTest, TapsWalkOnlyWhilePlayingAndNotOverTheHud) {
    struct Case {
        const char* name;
        GameState state;
        bool overUI;
    };
    const std::vector<Case> cases{
        {"turning the camera", GameState::CameraRotation, false},
        {"paused", GameState::Paused, false},
        {"building up", GameState::Intro, false},
        {"over a HUD button", GameState::Playing, true},
    };
    for (const Case& c : cases) {
        manager->gameState = c.state;
        Tap({3, 0, 2}, c.overUI);
        EXPECT_FALSE(Agent().HasPath()) << c.name;
        EXPECT_FALSE(controller->tempParticle) << c.name;
    }
}

// The level's build-up hides the character and shows it again; the model's drift correction must keep
// running through play after that.
TEST_F(PlayerTest, TheModelIsPutBackOnTheCharacterAfterBeingHidden) {
    SceneObject& model = controller->thisAnim->Owner();
    player->SetActive(false);
    Frames(2);
    player->SetActive(true);
    Frames(2);
    model.SetPosition(player->Position() + Vec3{1, 0, 0});
    Frames(31);
    EXPECT_TRUE(VecNear(model.Position(), player->Position()));
}

TEST_F(PlayerTest, SpeedFollowsTheSurfaceUnderfoot) {
    SceneObject* bridge = Block("Bridge", nullptr, {0, 0, 0}, {2, 0.2f, 2}, "Bridge", true);
    SceneObject* wall = Block("Wall", nullptr, {0, 0, 0}, {2, 0.2f, 2}, "Wall", true);
    struct Case {
        int chapter;
        bool onBridge, onWall, carrying;
        float speed;
    };
    const std::vector<Case> cases{
        {1, true, false, false, 1.8f}, {1, true, false, true, 1.8f},  {1, false, false, true, 3},
        {1, false, false, false, 4},   {4, false, true, false, 1.5f}, {4, true, false, false, 4},
        {4, false, false, true, 3},    {5, false, true, false, 4},
    };
    for (const Case& c : cases) {
        data->chapterCount = c.chapter;
        bridge->SetActive(c.onBridge);
        wall->SetActive(c.onWall);
        controller->isHoldingObject = c.carrying;
        Frames(1);
        EXPECT_FLOAT_EQ(Agent().speed, c.speed) << "chapter " << c.chapter << " bridge " << c.onBridge
                                                << " wall " << c.onWall << " carrying " << c.carrying;
    }
}

TEST_F(PlayerTest, JumpLaunchesOntoItsTargetOnEitherSide) {
    struct Case {
        Vec3 to;
        Vec3 direction;  // of the horizontal launch
    };
    const std::vector<Case> cases{
        {{4, 0, 0}, {1, 0, 0}}, {{-4, 0, 0}, {-1, 0, 0}}, {{0, 0, -4}, {0, 0, -1}}, {{0, 0, 4}, {0, 0, 1}}};
    for (const Case& c : cases) {
        Vec3 v;
        ASSERT_TRUE(PlayerController::JumpVelocity({0, 0, 0}, c.to, 9.81f, 60, v));
        EXPECT_NEAR(v.Length(), 6.73f, 0.01f);
        EXPECT_TRUE(VecNear(Vec3{v.x, 0, v.z}.Normalized(), c.direction, 1e-4f));
        EXPECT_NEAR(v.y, v.Length() * std::sin(60 * kDegToRad), 1e-3f);
    }
    Vec3 unused;
    EXPECT_FALSE(PlayerController::JumpVelocity({0, 0, 0}, {1, 5, 0}, 9.81f, 60, unused));

    // Four units out to one side, then four back: each jump comes down on its target.
    for (const float x : {-4.0f, 0.0f}) {
        SceneObject* landing = game.world.CreateObject("Landing");
        landing->SetLocalPosition({x, 0, 0});
        controller->PlayerJump(landing);
        EXPECT_FALSE(Agent().IsEnabled());
        Frames(30);
        EXPECT_GT(player->Position().y, 0.5f) << "in the air toward " << x;
        int frames = 0;
        while (player->Position().y > 0.05f && frames++ < 60) Frames(1);
        EXPECT_NEAR(player->Position().x, x, 0.1f) << "touching down";
        Frames(60);
        EXPECT_FALSE(controller->isJumping) << "landed at " << x;
        EXPECT_TRUE(Agent().IsEnabled());
        EXPECT_NEAR(player->Position().y, 0, 0.1f);
        EXPECT_FLOAT_EQ(controller->rb->mass, 2);
    }
}

TEST_F(PlayerTest, FootstepsFollowTheWalkAndGiveWayToTheBridge) {
    ASSERT_TRUE(controller->agent->SetDestination({3, 0, 0}));
    Frames(5);
    EXPECT_TRUE(Playing("footstep"));
    EXPECT_TRUE(controller->isPlayingFootStep);
    manager->gameState = GameState::Paused;
    Frames(1);
    EXPECT_FALSE(Playing("footstep")) << "pausing stops the footsteps";
    manager->gameState = GameState::Playing;
    Frames(1);
    EXPECT_TRUE(Playing("footstep"));

    Block("Bridge", nullptr, {1.5f, 0, 0}, {1, 0.2f, 2}, "Bridge", true);
    Frames(25);  // onto the bridge
    EXPECT_TRUE(Playing("bridge"));
    EXPECT_FALSE(Playing("footstep"));
    Frames(120);  // arrived beyond it
    EXPECT_FALSE(Playing("bridge"));
    EXPECT_FALSE(Playing("footstep"));
}

// The figure follows the character: idle, a walk that starts on the footstep sound's first step, half
// pace on the bridge, carrying, climbing, hanging, and a fall when the level is lost.
TEST_F(PlayerTest, TheModelMovesAsTheCharacterDoes) {
    Animator& model = *controller->thisAnim;
    SceneObject* leg = model.Owner().FindChild("Body")->FindChild("LegL");
    ASSERT_NE(leg, nullptr);
    Frames(2);
    EXPECT_EQ(model.CurrentStateName(), "Idle");

    ASSERT_TRUE(controller->agent->SetDestination({4, 0, 0}));
    int frames = 0;
    while (!Playing("footstep") && frames++ < 30) Frames(1);
    ASSERT_TRUE(Playing("footstep"));
    Frames(1);
    EXPECT_EQ(model.CurrentStateName(), "Walk");
    EXPECT_LT(model.NormalizedTime(), 0.1f) << "the first step lands with the first footstep";
    const float swing = leg->LocalEulerAngles().x;
    Frames(6);
    EXPECT_NE(leg->LocalEulerAngles().x, swing) << "the legs swing";

    Block("Bridge", nullptr, {1.5f, 0, 0}, {1, 0.2f, 2}, "Bridge", true);
    Frames(25);
    EXPECT_EQ(model.CurrentStateName(), "Slow walk");
    Frames(150);
    EXPECT_EQ(model.CurrentStateName(), "Idle");

    struct Case {
        const char* what;
        std::function<void()> act;
        const char* state;
    };
    SceneObject* crate = game.world.CreateObject("Crate");
    const std::vector<Case> cases{
        {"holding", [&] { controller->PlayerHoldObject(crate); }, "Carry"},
        {"walking with it",
         [&] {
             controller->agent->SetDestination({0, 0, 3});
         },
         "Carry walk"},
        {"putting it down",
         [&] {
             controller->PlayerDropObject(crate, {0, 0, 0});
         },
         "Walk"},
        {"on a ladder", [&] { controller->UseLadder(true); }, "Climb"},
        {"off it", [&] { controller->UseLadder(false); }, "Idle"},
        {"on a chain", [&] { controller->PlayerGrabChain(); }, "Hang"},
        {"hit", [&] { controller->HitByCannon(); }, "Knocked down"},
    };
    for (const Case& c : cases) {
        c.act();
        Frames(3);
        EXPECT_EQ(model.CurrentStateName(), c.state) << c.what;
    }
}

TEST_F(PlayerTest, ChainLadderAndHitSwitchTheAgent) {
    controller->PlayerGrabChain();
    EXPECT_TRUE(controller->rb->isKinematic);
    EXPECT_FALSE(Agent().IsEnabled());
    controller->PlayerUnGrabChain();
    EXPECT_FALSE(controller->rb->isKinematic);
    EXPECT_FLOAT_EQ(Agent().speed, controller->playerSpeed);
    Frames(6);  // 0.1 s
    EXPECT_FALSE(Agent().IsEnabled()) << "the character cannot walk for 0.2 s after letting go";
    Frames(8);
    EXPECT_TRUE(Agent().IsEnabled());

    controller->UseLadder(true);
    EXPECT_TRUE(controller->rb->isKinematic);
    EXPECT_FALSE(Agent().IsEnabled());
    controller->UseLadder(false);
    EXPECT_TRUE(Agent().IsEnabled());

    controller->headLight->SetActive(true);
    controller->HitByCannon();
    EXPECT_EQ(haptics->played, std::vector<HapticKind>{HapticKind::Failure});
    EXPECT_EQ(manager->gameState, GameState::GameOver);
    EXPECT_FALSE(controller->headLight->ActiveSelf());
    EXPECT_FALSE(Agent().IsEnabled());
    // 3 s until the level is restarted, then the 2 s fade before "PlayScene" loads.
    Frames(4 * 60 + 50);
    EXPECT_NE(game.world.ActiveSceneName(), "PlayScene");
    Frames(20);
    EXPECT_EQ(game.world.ActiveSceneName(), "PlayScene");
}

TEST_F(PlayerTest, HealthBarFillsItsImageAndStaysOverTheHead) {
    PlayerHealth* health = PlayerHealth::Instance.Get();
    ASSERT_TRUE(health && health->canvas && health->healthImage);
    EXPECT_FALSE(health->canvas->ActiveSelf()) << "hidden until a laser burns the character";
    struct Case {
        float current, max, fill;
    };
    for (const Case& c : std::vector<Case>{{5, 5, 1}, {2.5f, 5, 0.5f}, {0, 5, 0}, {7, 5, 1}, {1, 0, 0}}) {
        health->UpdateHealth(c.current, c.max);
        EXPECT_FLOAT_EQ(health->healthImage->fillAmount, c.fill) << c.current << " of " << c.max;
    }

    health->canvas->SetActive(true);
    for (const Vec3 at : {Vec3{0, 0, 0}, Vec3{3, 0, -2}}) {
        player->SetPosition(at);
        Frames(1);
        const Vec3 head = camera->WorldToScreenPoint(health->Owner().Position());
        const ScreenRect bar = ScreenRectOf(*health->canvas);
        EXPECT_NEAR(bar.x + bar.width / 2, head.x, 0.5f) << at.x;
        EXPECT_NEAR(bar.y + bar.height / 2, head.y, 0.5f) << at.x;
    }
}

TEST_F(PlayerTest, CarriedObjectsRideInTheHand) {
    SceneObject* stone = game.world.CreateObject("Stone");
    controller->PlayerHoldObject(stone);
    EXPECT_TRUE(controller->isHoldingObject);
    EXPECT_EQ(stone->Parent(), controller->rightHandPos.Get());
    EXPECT_TRUE(VecNear(stone->Position(), controller->rightHandPos->Position()));
    controller->PlayerDropObject(stone, {2, 0.5f, 2});
    EXPECT_FALSE(controller->isHoldingObject);
    EXPECT_EQ(stone->Parent(), nullptr);
    EXPECT_TRUE(VecNear(stone->Position(), {2, 0.5f, 2}));
}

}  // namespace
}  // namespace stepstone::test
