// Tutorial links: camera waits, trigger contacts and the chain of actions between links.

#include <gtest/gtest.h>

#include <vector>

#include "flow/GameManager.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "player/TutorialManager.h"
#include "tests/GameFixture.h"

namespace stepstone::test {
namespace {

// Runs tutorial links against a game state set by hand and reads the result from prompts being
// shown or hidden. A link's condition, a camera wait or a trigger contact, sets off its list of
// actions, and one of those actions can enable the next link, which is how a chain moves on. The
// fixture starts in Intro, so the camera waits begin only when a test changes the state.
class TutorialTest : public ::testing::Test {
  protected:
    TutorialTest() : game(GameAssets(), FreshFolder("data")) {
        manager = game.world.CreateObject("GameManager")->AddComponent<GameManager>();
        manager->gameState = GameState::Intro;
    }
    SceneObject* Prompt(const char* name, bool shown) {
        SceneObject* o = game.world.CreateObject(name);
        o->SetActive(shown);
        return o;
    }
    static Action Show(SceneObject* target, bool shown) {
        Action a;
        a.kind = Action::Kind::SetActive;
        a.target = target;
        a.value = shown;
        return a;
    }
    // The action carries both the link and its owner, since it switches on one component and not
    // the whole object.
    static Action Enable(TutorialManager* link) {
        Action a;
        a.kind = Action::Kind::SetEnabled;
        a.target = &link->Owner();
        a.component = link;
        a.value = true;
        return a;
    }

    GameWorld game;
    GameManager* manager = nullptr;
};

TEST_F(TutorialTest, CameraWaitsChainIntoEachOther) {
    SceneObject* turnPrompt = Prompt("TurnPrompt", true);
    SceneObject* releasePrompt = Prompt("ReleasePrompt", false);
    SceneObject* walkPrompt = Prompt("WalkPrompt", false);
    auto* first = game.world.CreateObject("First")->AddComponent<TutorialManager>();
    auto* second = game.world.CreateObject("Second")->AddComponent<TutorialManager>();
    first->isOnGamePlaying = true;
    second->isCameraRotation = true;
    // Second stays off until the last of First's actions enables it, so it can't react to the
    // camera before its turn.
    second->SetEnabled(false);
    first->nextTutorial.actions = {Show(turnPrompt, false), Show(releasePrompt, true), Enable(second)};
    second->nextTutorial.actions = {Show(releasePrompt, false), Show(walkPrompt, true)};

    manager->gameState = GameState::Playing;
    game.Frames(3);
    EXPECT_TRUE(turnPrompt->ActiveSelf()) << "waiting for the camera to be handled";
    manager->gameState = GameState::CameraRotation;
    // First fires and enables Second while the camera is still turning; the extra frames give
    // Second time to fire too early, which the check on the walk prompt would catch.
    game.Frames(3);
    EXPECT_FALSE(turnPrompt->ActiveSelf());
    EXPECT_TRUE(releasePrompt->ActiveSelf());
    EXPECT_FALSE(first->isOnGamePlaying);
    EXPECT_FALSE(walkPrompt->ActiveSelf()) << "the second link waits for the handling to end";
    manager->gameState = GameState::Playing;
    game.Frames(1);
    EXPECT_TRUE(walkPrompt->ActiveSelf());
    EXPECT_FALSE(second->isCameraRotation);

    // Each camera wait fires once.
    walkPrompt->SetActive(false);
    manager->gameState = GameState::CameraRotation;
    game.Frames(2);
    manager->gameState = GameState::Playing;
    game.Frames(2);
    EXPECT_FALSE(walkPrompt->ActiveSelf());
    // First firing again on its own would bring this prompt back, so the two checks cover both
    // links.
    EXPECT_FALSE(releasePrompt->ActiveSelf());
}

TEST_F(TutorialTest, TriggerContactsFireForThePlayerAndMarkedObjects) {
    struct Case {
        const char* tag;
        bool isOnTrigger;
        bool fires;
    };
    const std::vector<Case> cases{{"Player", true, true},
                                  {"TriggerTutorial", true, true},
                                  {"Untagged", true, false},
                                  {"Player", false, false}};
    for (const Case& c : cases) {
        SceneObject* prompt = Prompt("Prompt", false);
        SceneObject* spot = game.world.CreateObject("Spot");
        spot->AddComponent<BoxCollider>()->isTrigger = true;
        auto* link = spot->AddComponent<TutorialManager>();
        link->isOnTrigger = c.isOnTrigger;
        link->nextTutorial.actions = {Show(prompt, true)};
        SceneObject* visitor = game.world.CreateObject("Visitor");
        visitor->tag = c.tag;
        // The visitor starts 5 units away and is moved in after two frames, so the contact begins
        // during the test and not at creation.
        visitor->SetLocalPosition({0, 0, 5});
        visitor->AddComponent<SphereCollider>();
        // Kinematic, so gravity doesn't pull the visitor away and it stays where the test puts it.
        visitor->AddComponent<Rigidbody>()->isKinematic = true;
        game.Frames(2);
        visitor->SetLocalPosition({0, 0, 0});
        game.Frames(2);
        EXPECT_EQ(prompt->ActiveSelf(), c.fires) << c.tag << " isOnTrigger " << c.isOnTrigger;
        if (!c.isOnTrigger) {
            // The direct call doesn't depend on isOnTrigger: the prompt that stayed hidden through
            // the contact now shows.
            link->InvokeEvenetNOW();
            EXPECT_TRUE(prompt->ActiveSelf()) << "a mechanism can still fire the link";
        }
        // Each round uses the same spot at the origin. A "Player" visitor left there from the
        // first round would touch the third round's trigger and fire it, though "Untagged" must
        // not.
        for (SceneObject* o : {prompt, spot, visitor}) game.world.Destroy(o);
        game.Frames(1);
    }
}

}  // namespace
}  // namespace stepstone::test
