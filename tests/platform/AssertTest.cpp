// The runtime's invariant checks abort with their place and message in builds where they are live.

#include <gtest/gtest.h>

#include "platform/core/Assert.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "tests/RuntimeFixture.h"

namespace stepstone::test {
namespace {

class StepsAgain : public Behaviour {
    STEPSTONE_COMPONENT(StepsAgain)
  public:
    static void Reflect(ClassBuilder<StepsAgain>&) {}
    void Update() override { GetWorld().Step(1.0f / 60); }
};

class AssertTest : public RuntimeTest {
  protected:
    void SetUp() override {
        if (!kAssertsLive) GTEST_SKIP() << "invariant checks are compiled out of this build";
        // The world's services may run threads of their own; the dying child starts afresh.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(AssertTest, RefToADestroyedObjectAbortsWhenDereferenced) {
    SceneObject* o = world.CreateObject("Gone");
    const Ref<SceneObject> ref(o);
    world.Destroy(o);
    Frames(1);
    ASSERT_FALSE(ref);
    EXPECT_DEATH(static_cast<void>(ref->name), "Object.h:[0-9]+: Ref dereferenced while empty");
    EXPECT_DEATH(static_cast<void>((*ref).name), "Ref dereferenced while empty");
}

TEST_F(AssertTest, StepEnteredFromInsideAFrameAborts) {
    world.CreateObject("Stepper")->AddComponent<StepsAgain>();
    EXPECT_DEATH(Frames(1), "World.cpp:[0-9]+: World::Step entered again while a frame runs");
}

TEST_F(AssertTest, ColliderRegisteredTwiceAborts) {
    auto* box = world.CreateObject("Box")->AddComponent<BoxCollider>();
    EXPECT_DEATH(world.physics.AddCollider(*box), "BulletPhysics.cpp:[0-9]+: collider registered twice");
}

}  // namespace
}  // namespace stepstone::test
