// Lifecycle order, activation, destruction and the class-wide Instance slots.

#include <gtest/gtest.h>

#include "tests/RuntimeFixture.h"

namespace stepstone::test {
namespace {

// Writes every call into a shared journal, prefixed with the object's name.
class Recorder : public Behaviour {
    // Each callback below adds one entry such as "A.Awake", so a test can compare the whole
    // sequence of calls with a list.
    STEPSTONE_COMPONENT(Recorder)
  public:
    static void Reflect(ClassBuilder<Recorder>&) {}
    // Not owned. It has to be set before the component is added, or the first calls go unrecorded;
    // while null, Note does nothing.
    std::vector<std::string>* journal = nullptr;

    void Note(const char* what) {
        if (journal) journal->push_back(Owner().name + "." + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// The journal outlives the world, which still reports OnDestroy while it is torn down.
struct Journal {
    std::vector<std::string> journal;
};

// Bases are built in the order listed and destroyed in reverse, so the journal is still there
// while RuntimeTest tears down the world. As a member of this class it would be destroyed first,
// and the late OnDestroy calls would write into a dead vector.
class LifecycleTest : protected Journal, public RuntimeTest {
  protected:
    Recorder* Make(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject* o = world.CreateObject(name, parent);
        auto recorder = std::make_unique<Recorder>();
        // Must come before AddComponent, which on an active object already calls Awake and
        // OnEnable.
        recorder->journal = &journal;
        return static_cast<Recorder*>(o->AddComponent(std::move(recorder)));
    }
};

TEST_F(LifecycleTest, CallsArriveInTheDocumentedOrder) {
    Make("A");
    // Two frames show that Start runs once, ahead of the first Update, while Update and LateUpdate
    // repeat.
    Frames(2);
    Recorder* a = world.Find("A")->GetComponent<Recorder>();
    world.Destroy(&a->Owner());
    Frames(1);
    // Once marked for destruction the object gets no further per-frame calls.
    const std::vector<std::string> expected = {"A.Awake",      "A.OnEnable",   "A.Start",
                                               "A.Update",     "A.LateUpdate", "A.Update",
                                               "A.LateUpdate", "A.OnDisable",  "A.OnDestroy"};
    EXPECT_EQ(journal, expected);
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenFirstActivated) {
    SceneObject* parent = world.CreateObject("Parent");
    // Deactivated before the child exists, so the child never has an active moment in which it
    // could wake.
    parent->SetActive(false);
    Recorder* child = Make("Child", parent);
    Frames(1);
    EXPECT_TRUE(journal.empty()) << "nothing runs under an inactive parent";
    // The child's own flag is still on; it is the parent that makes it inactive in the hierarchy.
    EXPECT_TRUE(child->Owner().ActiveSelf());
    EXPECT_FALSE(child->Owner().ActiveInHierarchy());

    parent->SetActive(true);
    Frames(1);
    // No frame follows, yet OnDisable is expected in the journal: deactivation reports it at once.
    parent->SetActive(false);
    const std::vector<std::string> expected = {"Child.Awake",  "Child.OnEnable",   "Child.Start",
                                               "Child.Update", "Child.LateUpdate", "Child.OnDisable"};
    EXPECT_EQ(journal, expected);
}

TEST_F(LifecycleTest, DisabledBehaviourIsAwakeButNotEnabledOrUpdated) {
    SceneObject* o = world.CreateObject("Parent");
    o->SetActive(false);
    // Built under an inactive parent so that the behaviour can be disabled before it wakes. On an
    // active object OnEnable would already have been recorded.
    Recorder* r = Make("B", o);
    r->SetEnabled(false);
    o->SetActive(true);
    Frames(2);
    // Awake depends on the object being active and not on the enabled flag, whereas OnEnable,
    // Start and the updates wait for both.
    EXPECT_EQ(journal, std::vector<std::string>{"B.Awake"});
    r->SetEnabled(true);
    Frames(1);
    const std::vector<std::string> expected = {"B.Awake", "B.OnEnable", "B.Start", "B.Update",
                                               "B.LateUpdate"};
    EXPECT_EQ(journal, expected);
}

class Spawner final : public Behaviour {
    STEPSTONE_COMPONENT(Spawner)
  public:
    static void Reflect(ClassBuilder<Spawner>&) {}
    std::vector<std::string>* journal = nullptr;
    bool done = false;
    void Update() override {
        // Spawns once; without this each frame would add another "Late" object.
        if (done) return;
        done = true;
        auto r = std::make_unique<Recorder>();
        r->journal = journal;
        GetWorld().CreateObject("Late")->AddComponent(std::move(r));
        // Written after AddComponent, so its place in the journal shows which calls ran inside it.
        journal->push_back("spawned");
    }
};

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    auto spawner = std::make_unique<Spawner>();
    spawner->journal = &journal;
    world.CreateObject("Spawner")->AddComponent(std::move(spawner));
    Frames(2);
    // Late.Awake and Late.OnEnable precede "spawned", so they ran during the Spawner's Update. No
    // Late.LateUpdate appears between "spawned" and Late.Start, which shows the new object sits
    // out the rest of its first frame.
    const std::vector<std::string> expected = {"Late.Awake", "Late.OnEnable", "spawned",
                                               "Late.Start", "Late.Update",   "Late.LateUpdate"};
    EXPECT_EQ(journal, expected);
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrameAndItsDelay) {
    Recorder* r = Make("Box");
    // A handle reads empty once its object is gone, so it can be tested after the destruction,
    // when a plain pointer would dangle.
    Ref<SceneObject> handle = &r->Owner();
    Frames(1);
    journal.clear();

    world.Destroy(handle.Get(), 0.5f);
    // At 60 frames a second, 29 frames make about 0.483 s, just short of the delay; the thirtieth
    // brings it to 0.5 s.
    Frames(29);  // 29/60 s < 0.5 s
    EXPECT_TRUE(handle);
    EXPECT_EQ(journal.back(), "Box.LateUpdate");
    Frames(1);
    EXPECT_FALSE(handle) << "destroyed at the end of the frame that reached the delay";
    EXPECT_EQ(journal.back(), "Box.OnDestroy");

    Recorder* c = Make("Crate");
    Ref<Recorder> crate = c;
    // Without a delay the object is marked at once but stays usable until the next frame ends, so
    // code later in the same frame can still reach it.
    world.Destroy(&c->Owner());
    EXPECT_TRUE(crate) << "still there for the rest of this frame";
    EXPECT_TRUE(c->Owner().IsDestroyPending());
    Frames(1);
    EXPECT_FALSE(crate);
    EXPECT_EQ(world.Find("Crate"), nullptr);
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildrenAndTheirHandles) {
    Recorder* parent = Make("Parent");
    Recorder* child = Make("Child", &parent->Owner());
    Ref<Recorder> childHandle = child;
    Frames(1);
    // Just the parent is destroyed here; the child has to go because it hangs below it, and its
    // handle must notice.
    world.Destroy(&parent->Owner());
    Frames(1);
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingOnlyAComponentKeepsTheObject) {
    Recorder* r = Make("Keeper");
    Ref<Recorder> handle = r;
    SceneObject* o = &r->Owner();
    // Passing the component instead of its owner limits the destruction to that component.
    world.Destroy(r);
    Frames(1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(world.Find("Keeper"), o);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
}

// --- the class-wide Instance slots ---------------------------------------------------------------

template <InstanceRule kRule>
class Manager final : public Behaviour {
  public:
    // Each rule makes a separate class, and so a separate component type, which needs its own name
    // in the registry.
    static constexpr const char* TypeName = kRule == InstanceRule::ClaimOrYieldSurvive ? "SurvivingManager"
                                            : kRule == InstanceRule::ClaimOrYield      ? "SceneManager"
                                                                                       : "NewestManager";
    const char* GetTypeName() const override { return TypeName; }
    static void Reflect(ClassBuilder<Manager>&) {}
    // Every instantiation has its own slot, so the three managers never compete with each other.
    // Being a Ref, the slot empties when its object is destroyed and needs no clearing by hand.
    static inline Ref<Manager> Instance;
    bool claimed = false;
    // Keeps the result of Claim, so a test can see which copy won the slot.
    void Awake() override { claimed = Claim(Instance, kRule); }
};
using SurvivingManager = Manager<InstanceRule::ClaimOrYieldSurvive>;
using SceneManager = Manager<InstanceRule::ClaimOrYield>;
using NewestManager = Manager<InstanceRule::AlwaysClaim>;

class InstanceTest : public RuntimeTest {
  protected:
    // Registers the three types with the world before a test spawns any of them.
    InstanceTest() {
        world.types.Add<SurvivingManager>();
        world.types.Add<SceneManager>();
        world.types.Add<NewestManager>();
    }
    template <class M>
    M* Spawn(const std::string& name) {
        return world.CreateObject(name)->AddComponent<M>();
    }
};

TEST_F(InstanceTest, ClaimOrYieldSurviveKeepsTheFirstAndSurvivesSceneLoads) {
    auto* first = Spawn<SurvivingManager>("First");
    auto* second = Spawn<SurvivingManager>("Second");
    EXPECT_TRUE(first->claimed);
    EXPECT_FALSE(second->claimed);
    EXPECT_EQ(SurvivingManager::Instance.Get(), first);
    // The losing copy is removed by the frame, so the lookup must come after it.
    Frames(1);
    EXPECT_EQ(world.Find("Second"), nullptr) << "the yielding copy destroys its own object";

    ASSERT_TRUE(world.LoadSceneNow("Empty"));
    EXPECT_EQ(SurvivingManager::Instance.Get(), first) << "the claimed copy survives the scene load";
}

TEST_F(InstanceTest, ClaimOrYieldPerSceneEmptiesWithItsScene) {
    auto* first = Spawn<SceneManager>("First");
    auto* second = Spawn<SceneManager>("Second");
    EXPECT_TRUE(first->claimed);
    EXPECT_FALSE(second->claimed);
    // Loading a scene removes the first manager along with its objects, unlike under the surviving
    // rule.
    ASSERT_TRUE(world.LoadSceneNow("Empty"));
    EXPECT_FALSE(SceneManager::Instance) << "the slot reads empty once its object is gone";
    auto* third = Spawn<SceneManager>("Third");
    EXPECT_TRUE(third->claimed) << "an emptied slot can be claimed again";
}

TEST_F(InstanceTest, AlwaysClaimTakesTheNewest) {
    Spawn<NewestManager>("First");
    auto* second = Spawn<NewestManager>("Second");
    EXPECT_EQ(NewestManager::Instance.Get(), second);
    Frames(1);
    // Newest wins here without harm to the loser: First merely loses the slot.
    EXPECT_NE(world.Find("First"), nullptr) << "the older copy is not destroyed";
    world.Destroy(&second->Owner());
    Frames(1);
    // The slot does not fall back to First, although that copy is still alive.
    EXPECT_FALSE(NewestManager::Instance);
}

TEST_F(InstanceTest, SlotsReadEmptyAfterTheWorldIsGone) {
    {
        // A second world in its own scope, so that its destruction can be observed while the test
        // is still running.
        World other(
            WorldConfig{std::filesystem::path(STEPSTONE_TEST_DATA) / "runtime", FreshFolder("other")});
        other.logSink = nullptr;
        other.CreateObject("M")->AddComponent<SceneManager>();
        EXPECT_TRUE(SceneManager::Instance);
    }
    // The slot is static and outlives the world, so it must have been emptied when the world
    // destroyed its objects; otherwise the next world would find a dangling entry.
    EXPECT_FALSE(SceneManager::Instance);
}

}  // namespace
}  // namespace stepstone::test
