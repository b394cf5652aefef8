// Laser beams traced through the real physics: the dwell timer on the character and its health bar, the
// death it causes, mirrors and their bounce limit, several emitters, the explosive branch (with a small
// stand-in), and the mirror's reach handing the mirror to the HUD's slider.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/AudioManager.h"
#include "flow/GameManager.h"
#include "mechanics/blocks/GroundMoveFeature.h"
#include "mechanics/lasers/BeamReceiver.h"
#include "mechanics/lasers/LaserManager.h"
#include "mechanics/lasers/LaserManagerMenu.h"
#include "mechanics/lasers/LaserReflectTrigger.h"
#include "mechanics/lasers/LaserTarget.h"
#include "platform/audio/headless/RecordingAudio.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "player/PlayerController.h"
#include "player/PlayerHealth.h"
#include "tests/GameFixture.h"
#include "ui/GameplayUI.h"

namespace stepstone::test {
namespace {

// An explosive as the laser sees it: a bar and a count of explosions.
class StandInBomb final : public Behaviour, public LaserTarget {
    STEPSTONE_COMPONENT(StandInBomb)
  public:
    Ref<SceneObject> bar;
    float fill = 0;
    int explosions = 0;
    SceneObject* HealthCanvas() const override { return bar.Get(); }
    // Gone, as an explosive is once it has gone off.
    void Explode() override {
        ++explosions;
        Owner().SetActive(false);
    }
    void UpdateHealth(float currentValue, float maxValue) override { fill = currentValue / maxValue; }
};

const Vec3 kAway{30, 0.5f, 30};

class LaserTest : public ::testing::Test {
  protected:
    LaserTest() : game(GameAssets(), FreshFolder("data")) {
        World& w = game.world;
        gameManager = w.CreateObject("GameManager")->AddComponent<GameManager>();
        w.CreateObject("AudioManager")->AddComponent<AudioManager>()->sounds = {
            SoundGroup("Laser", {"laser"})};
        character = w.Instantiate("Player/Player");
        character->SetPosition({0, 0.5f, 5});
        // Held in place: these tests move it by hand.
        character->GetComponent<Rigidbody>()->isKinematic = true;
        mirrorLayer = w.NameToLayer("Mirror");
        game.Frames(1);
        gameManager->gameState = GameState::Playing;
    }

    // An emitter at chest height looking along +z (or turned by `yaw`).
    LaserManager* Emitter(Vec3 at, int maxBounce = 6, float yaw = 0) {
        SceneObject* o = game.world.CreateObject("Emitter");
        o->SetPosition(at);
        o->SetEulerAngles({0, yaw, 0});
        o->AddComponent<LineRenderer>();
        auto* laser = o->AddComponent<LaserManager>();
        laser->mirrorLayer.bits = 1u << mirrorLayer;
        laser->laserDistance = 20;
        laser->maxBounce = maxBounce;
        return laser;
    }
    SceneObject* Mirror(Vec3 at, float yaw) {
        SceneObject* o = game.world.CreateObject("Mirror");
        o->layer = mirrorLayer;
        o->SetPosition(at);
        o->SetEulerAngles({0, yaw, 0});
        o->AddComponent<BoxCollider>()->size = {0.06f, 1, 1};
        return o;
    }
    SceneObject* Wall(Vec3 at) {
        SceneObject* o = game.world.CreateObject("Wall");
        o->SetPosition(at);
        o->AddComponent<BoxCollider>();
        return o;
    }
    void Seconds(float s) { game.Seconds(s); }
    void MoveCharacter(Vec3 to) {
        character->SetPosition(to);
        game.Frames(1);
    }
    PlayerHealth& Health() { return *PlayerHealth::Instance; }
    bool BarShown() { return Health().canvas->ActiveSelf(); }
    float Fill() { return Health().healthImage->fillAmount; }
    const std::vector<Vec3>& Line(const LaserManager& laser) {
        return laser.Owner().GetComponent<LineRenderer>()->positions;
    }

    GameWorld game;
    GameManager* gameManager = nullptr;
    SceneObject* character = nullptr;
    int mirrorLayer = 0;
};

TEST_F(LaserTest, TheBeamIsDarkWhileTheLevelBuildsUp) {
    gameManager->gameState = GameState::Intro;
    LaserManager* laser = Emitter({0, 1, 0});
    Seconds(1);
    EXPECT_FALSE(laser->Owner().GetComponent<LineRenderer>()->IsEnabled());
    EXPECT_FALSE(laser->isPlayer) << "no trace during the build-up";
    gameManager->gameState = GameState::Playing;
    game.Frames(1);
    EXPECT_TRUE(laser->Owner().GetComponent<LineRenderer>()->IsEnabled());
    ASSERT_EQ(Line(*laser).size(), 2u);
    EXPECT_NEAR(Line(*laser)[1].z, 4.8f, 1e-3f) << "the line ends on the character's capsule";
}

// A touch of 4.9 s fills the bar but kills nobody; leaving resets the count, and the next touch needs
// the full 5 s again, after which the level is lost through the death path.
TEST_F(LaserTest, FiveSecondsOnTheCharacterKillItAndAShorterTouchStartsAgain) {
    LaserManager* laser = Emitter({0, 1, 0});
    Seconds(4.9f);
    EXPECT_TRUE(laser->isPlayer);
    EXPECT_TRUE(BarShown());
    EXPECT_NEAR(Fill(), 4.9f / 5, 0.01f);
    EXPECT_EQ(gameManager->gameState, GameState::Playing);

    MoveCharacter(kAway);
    EXPECT_EQ(laser->hitTimer, 0);
    MoveCharacter({0, 0.5f, 5});
    Seconds(4.9f);
    EXPECT_EQ(gameManager->gameState, GameState::Playing) << "the count started again";
    Seconds(0.2f);
    EXPECT_EQ(gameManager->gameState, GameState::GameOver);
    EXPECT_EQ(gameManager->lossCause, LaserManager::LossCause);
    EXPECT_FALSE(Health().healthImage->Owner().ActiveSelf());
    EXPECT_FALSE(laser->IsEnabled()) << "the emitter's work is done";
    EXPECT_FALSE(laser->Owner().GetComponent<LineRenderer>()->IsEnabled());
    EXPECT_FALSE(character->GetComponent<PlayerController>()->agent->IsEnabled());
}

TEST_F(LaserTest, AWallKeepsTheBarWithItsFillAndEmptySpaceHidesIt) {
    LaserManager* laser = Emitter({0, 1, 0});
    Seconds(2);
    const float fill = Fill();
    EXPECT_NEAR(fill, 0.4f, 0.01f);
    SceneObject* wall = Wall({0, 1, 3});
    game.Frames(2);
    EXPECT_FALSE(laser->isPlayer);
    EXPECT_EQ(laser->hitTimer, 0);
    EXPECT_TRUE(BarShown()) << "a wall leaves the bar as it was";
    EXPECT_EQ(Fill(), fill);

    game.world.Destroy(wall);
    MoveCharacter(kAway);
    game.Frames(1);
    EXPECT_FALSE(BarShown()) << "empty space hides it";
    EXPECT_EQ(Fill(), 0);
    ASSERT_EQ(Line(*laser).size(), 2u);
    EXPECT_TRUE(VecNear(Line(*laser)[1], {0, 1, 20}, 1e-4f)) << "full length";
}

// A mirror turned -45 degrees sends a northbound beam west, one turned the other way sends it north.
TEST_F(LaserTest, MirrorsBounceTheBeamUpToItsLimit) {
    struct Case {
        int maxBounce;
        std::size_t points;
        bool reachesCharacter;
    };
    for (const Case& c : {Case{1, 4, false}, Case{2, 7, false}, Case{3, 8, true}, Case{6, 8, true}}) {
        SCOPED_TRACE(c.maxBounce);
        GameWorld& g = game;
        LaserManager* laser = Emitter({0, 1, 0}, c.maxBounce);
        SceneObject* first = Mirror({0, 1, 3}, -45);
        SceneObject* second = Mirror({-3, 1, 3}, -45);
        MoveCharacter({-3, 0.5f, 6});
        g.Frames(1);
        const std::vector<Vec3>& line = Line(*laser);
        ASSERT_EQ(line.size(), c.points);
        EXPECT_EQ(laser->isPlayer, c.reachesCharacter);
        EXPECT_TRUE(VecNear(line[0], {0, 1, 0}, 1e-5f));
        EXPECT_NEAR(Distance(line[1], line[2]), LaserManager::MirrorBackOff, 1e-4f)
            << "just before the first mirror";
        EXPECT_TRUE(VecNear(line[2], line[3], 0));
        if (c.maxBounce == 1) {
            EXPECT_TRUE(VecNear(line.back(), line[2], 0)) << "ends on the mirror, unreflected";
        }
        if (c.reachesCharacter) {
            EXPECT_NEAR(line.back().z, 5.8f, 0.03f) << "on the character's capsule";
        }
        g.world.Destroy(&laser->Owner());
        g.world.Destroy(first);
        g.world.Destroy(second);
        g.Frames(1);
    }
}

// The looping beam sound starts once when a beam bounced off a mirror reaches the character, runs on
// while it stays there, and stops when the beam leaves it.
TEST_F(LaserTest, TheBeamSoundThroughAMirrorStartsOnceAndStopsWhenTheBeamLeaves) {
    auto recording = std::make_unique<RecordingAudio>();
    RecordingAudio& audio = *recording;
    game.world.audio = std::move(recording);
    LaserManager* laser = Emitter({0, 1, 0});
    Mirror({0, 1, 3}, -45);
    MoveCharacter({-3, 0.5f, 3});
    Seconds(1);
    ASSERT_TRUE(laser->isPlayer);
    EXPECT_EQ(audio.Count("laser.ogg", RecordingAudio::What::Played), 1);
    EXPECT_EQ(audio.Count("laser.ogg", RecordingAudio::What::Stopped), 0);
    EXPECT_TRUE(laser->isPlayingAudio);
    MoveCharacter(kAway);
    game.Frames(1);
    EXPECT_FALSE(laser->isPlayingAudio);
    EXPECT_EQ(audio.Count("laser.ogg", RecordingAudio::What::Stopped), 1);
}

TEST_F(LaserTest, FacingMirrorsStopAtTheBounceLimit) {
    MoveCharacter(kAway);
    LaserManager* laser = Emitter({0, 1, 0}, 5);
    Mirror({0, 1, 3}, 90);
    Mirror({0, 1, -3}, 90);
    game.Frames(2);
    EXPECT_EQ(Line(*laser).size(), 1u + 3 * 5);
    EXPECT_EQ(laser->vertexCounter, 16);
}

// Each emitter counts for itself: the first to reach 5 s kills, and the other, still counting, does too.
TEST_F(LaserTest, SeveralEmittersKeepTheirOwnTimers) {
    LaserManager* early = Emitter({0, 1, 0});
    Seconds(2);
    LaserManager* late = Emitter({-5, 1, 5}, 6, 90);
    Seconds(3.1f);
    EXPECT_EQ(gameManager->gameState, GameState::GameOver);
    EXPECT_FALSE(early->IsEnabled());
    EXPECT_TRUE(late->IsEnabled());
    EXPECT_NEAR(late->hitTimer, 3.1f, 0.05f);
    Seconds(2);
    EXPECT_FALSE(late->IsEnabled()) << "the second emitter's own 5 s end it as well";
}

TEST_F(LaserTest, AnExplosiveGoesOffAfterThreeSecondsOfBeam) {
    MoveCharacter(kAway);
    SceneObject* target = game.world.CreateObject("Bomb");
    target->tag = "Bomb";
    target->SetPosition({0, 1, 4});
    target->AddComponent<SphereCollider>()->radius = 0.3f;
    auto* bomb = target->AddComponent<StandInBomb>();
    bomb->bar = game.world.CreateObject("Bar");
    bomb->bar->SetActive(false);
    SceneObject* dud = game.world.CreateObject("Dud");
    dud->tag = "Bomb";
    dud->SetPosition({3, 1, 4});
    dud->AddComponent<SphereCollider>()->radius = 0.3f;

    LaserManager* laser = Emitter({0, 1, 0});
    LaserManager* onDud = Emitter({3, 1, 0});
    Seconds(2);
    EXPECT_TRUE(bomb->bar->ActiveSelf());
    EXPECT_NEAR(bomb->fill, 2.0f / 3, 0.02f);
    EXPECT_EQ(bomb->explosions, 0);
    Seconds(1.1f);
    EXPECT_EQ(bomb->explosions, 1);
    EXPECT_FALSE(laser->isBomb);
    EXPECT_TRUE(laser->IsEnabled()) << "an explosion does not stop the emitter";
    EXPECT_TRUE(onDud->isBomb) << "a bomb without its behaviour keeps the timer running";
    EXPECT_FALSE(onDud->bomb);
    EXPECT_GT(onDud->hitTimer, 3);
}

// A receiver opens once a beam has rested on it as long as on a bomb, its glow filling meanwhile; its
// block then rises from under the water to its place and stays. A beam turned straight from one receiver
// onto another starts the count again there.
TEST_F(LaserTest, AReceiverOpensAfterABombsCountAndItsBlockRisesForGood) {
    MoveCharacter(kAway);
    auto receiverAt = [&](Vec3 at, Vec3 blockAt) {
        SceneObject* block = game.world.CreateObject("Block");
        block->SetPosition(blockAt);
        SceneObject* o = game.world.CreateObject("Receiver");
        o->SetActive(false);
        o->tag = BeamReceiver::Tag;
        o->SetPosition(at);
        o->AddComponent<BoxCollider>()->size = {0.5f, 1, 0.5f};
        auto* receiver = o->AddComponent<BeamReceiver>();
        receiver->groundToMove = block;
        receiver->glow = game.world.CreateObject("Crystal")->AddComponent<MeshRenderer>();
        o->SetActive(true);
        return receiver;
    };
    BeamReceiver* near = receiverAt({0, 1, 4}, {0, 0, 8});
    BeamReceiver* far = receiverAt({4, 1, 4}, {4, 0, 8});
    EXPECT_TRUE(VecNear(near->groundToMove->Position(), {0, -GroundMoveFeature::HiddenDepth, 8}))
        << "the block waits under its place";
    SceneObject* mirror = Mirror({2, 1, 4}, 45);
    LaserManager* laser = Emitter({2, 1, 0});
    // The glass at an eighth sends the beam one way, turned a quarter on the other.
    Seconds(LaserManager::BombSeconds - 1);
    const bool westFirst = near->fill > 0;
    BeamReceiver* first = westFirst ? near : far;
    BeamReceiver* second = westFirst ? far : near;
    EXPECT_GT(first->fill, 0.5f);
    EXPECT_EQ(second->fill, 0);
    EXPECT_FALSE(first->isOpen);
    const Color dark = receiverAt({9, 9, 9}, {9, 9, 9})->glow->emission;
    EXPECT_GT(first->glow->emission.r, dark.r) << "the glow fills with the beam";

    mirror->SetEulerAngles({0, -45, 0});
    Seconds(LaserManager::BombSeconds - 1);
    EXPECT_FALSE(first->isOpen);
    EXPECT_FALSE(second->isOpen) << "its count began when the beam reached it";
    Seconds(1.1f);
    EXPECT_TRUE(second->isOpen);
    Seconds(3);
    EXPECT_TRUE(VecNear(second->groundToMove->Position(), second == near ? Vec3{0, 0, 8} : Vec3{4, 0, 8}))
        << "risen to its place";
    mirror->SetEulerAngles({0, 45, 0});
    Seconds(LaserManager::BombSeconds + 3);
    EXPECT_TRUE(first->isOpen);
    EXPECT_TRUE(second->isOpen) << "an open receiver stays open";
    EXPECT_TRUE(laser->IsEnabled());
}

TEST_F(LaserTest, AnEmitterWithoutItsLineIsReportedAndStillTraces) {
    SceneObject* o = game.world.CreateObject("Bare Emitter");
    o->SetPosition({0, 1, 0});
    auto* laser = o->AddComponent<LaserManager>();
    laser->laserDistance = 20;
    laser->maxBounce = 0;
    game.Frames(2);
    ASSERT_EQ(game.errors.size(), 2u);
    EXPECT_NE(game.errors[0].find("object 'Bare Emitter': field 'LaserManager.mLineRenderer'"),
              std::string::npos)
        << game.errors[0];
    EXPECT_NE(game.errors[1].find("field 'LaserManager.maxBounce'"), std::string::npos) << game.errors[1];
    EXPECT_FALSE(laser->isPlayer) << "a bounce limit below 1 traces nothing";
}

// Walking into a mirror's reach hands the mirror to the HUD; the slider turns it in 5-degree steps while
// the reach stays put; walking out hides the slider.
TEST_F(LaserTest, TheMirrorsReachHandsItToTheSlider) {
    game.world.Instantiate("UI/GameplayHUD");
    SceneObject* mirror = Mirror({3, 1, 3}, 0);
    SceneObject* reach = game.world.CreateObject("Reach", mirror);
    reach->AddComponent<SphereCollider>()->isTrigger = true;
    reach->GetComponent<SphereCollider>()->radius = 1.45f;
    reach->AddComponent<LaserReflectTrigger>();
    MoveCharacter(kAway);
    game.Frames(1);
    GameplayUI& hud = *GameplayUI::Instance;
    Slider& slider = *hud.laserReflectSlider;
    EXPECT_FALSE(slider.Owner().ActiveInHierarchy());

    MoveCharacter({2, 0.5f, 3});
    game.Frames(2);
    EXPECT_TRUE(slider.Owner().ActiveInHierarchy());
    EXPECT_EQ(hud.laserReflectObject.Get(), mirror);
    EXPECT_NE(reach->Parent(), mirror) << "the reach no longer turns with the mirror";
    slider.SetValue(47);
    EXPECT_EQ(slider.value, 45);
    EXPECT_NEAR(mirror->LocalEulerAngles().y, 45, 1e-3f);
    EXPECT_TRUE(VecNear(reach->Position(), {3, 1, 3}, 1e-5f));

    MoveCharacter(kAway);
    game.Frames(2);
    EXPECT_FALSE(slider.Owner().ActiveInHierarchy());
}

// The menu's beam keeps its authored x and z and rides half a unit above the followed object, until that
// object sinks out of sight.
TEST_F(LaserTest, TheMenuBeamFollowsItsObjectsHeight) {
    SceneObject* followed = game.world.CreateObject("Float");
    SceneObject* o = game.world.CreateObject("Menu Beam");
    auto* line = o->AddComponent<LineRenderer>();
    line->positions = {{-2, 7, 1}, {3, 7, 2}};
    line->SetEnabled(false);
    o->AddComponent<LaserManagerMenu>()->parrent = followed;
    followed->SetPosition({0, 1, 0});
    game.Frames(1);
    EXPECT_TRUE(line->IsEnabled());
    EXPECT_TRUE(VecNear(line->positions[0], {-2, 1.5f, 1}, 1e-5f));
    EXPECT_TRUE(VecNear(line->positions[1], {3, 1.5f, 2}, 1e-5f));
    followed->SetPosition({0, -15, 0});
    game.Frames(1);
    EXPECT_TRUE(VecNear(line->positions[1], {3, 1.5f, 2}, 1e-5f)) << "out of sight, the line stays";
}

}  // namespace
}  // namespace stepstone::test
