// Hierarchy, placement, finding, layers, and pointer events through the headless loop.

#include <gtest/gtest.h>

#include <functional>

#include "platform/app/headless/HeadlessLoop.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Render.h"
#include "tests/RuntimeFixture.h"

namespace stepstone::test {
namespace {

// Compares by distance, so eps bounds the error of all three axes together.
bool Near(Vec3 a, Vec3 b, float eps = 1e-4f) {
    return (a - b).Length() < eps;
}

TEST_F(RuntimeTest, ReparentingKeepsOrResetsTheWorldPlacement) {
    SceneObject* base = world.CreateObject("Base");
    base->SetLocalPosition({5, 0, 0});
    base->SetLocalEulerAngles({0, 90, 0});
    base->SetLocalScale({2, 2, 2});

    SceneObject* kept = world.CreateObject("Kept");
    kept->SetLocalPosition({1, 1, 1});
    // Keeping the world placement means that the local one has to change: under a base scaled by
    // 2, the local scale must become 0.5 for the world scale to stay 1.
    kept->SetParent(base, true);
    EXPECT_TRUE(Near(kept->Position(), {1, 1, 1}));
    EXPECT_TRUE(Near(kept->LossyScale(), {1, 1, 1}));

    SceneObject* moved = world.CreateObject("Moved");
    moved->SetLocalPosition({0, 0, 1});
    moved->SetParent(base, false);
    // (0,0,1) scaled by 2 and turned 90 degrees about y lands on +x: (5 + 2, 0, 0).
    EXPECT_TRUE(Near(moved->Position(), {7, 0, 0}));
    EXPECT_TRUE(Near(moved->Forward(), {1, 0, 0}));

    // Detaching with the placement kept leaves the object where the base had put it, and the base
    // is left with one child, "Kept".
    moved->SetParent(nullptr, true);
    EXPECT_TRUE(Near(moved->Position(), {7, 0, 0}));
    EXPECT_EQ(base->ChildCount(), 1);
    kept->SetParent(kept);  // refused: an object cannot parent itself
    EXPECT_EQ(kept->Parent(), base);
}

// The world placement is cached; each kind of change above or at an object must reach it, and the
// cached values must be the very numbers a fresh composition of the hierarchy gives.
TEST_F(RuntimeTest, CachedWorldPlacementFollowsEveryChangeAboveIt) {
    SceneObject* top = world.CreateObject("Top");
    SceneObject* middle = world.CreateObject("Middle", top);
    SceneObject* leaf = world.CreateObject("Leaf", middle);
    SceneObject* other = world.CreateObject("Other");
    other->SetLocalPosition({0, 7, 0});
    leaf->SetLocalPosition({1, 0, 0});
    // Composes the placement without the cache: it gathers the chain from the object up, putting
    // each ancestor in front, then multiplies from the root down to the object. It relies on a
    // default Mat4 being the identity.
    const auto fresh = [](const SceneObject& o) {
        std::vector<const SceneObject*> chain;
        for (const SceneObject* up = &o; up; up = up->Parent()) chain.insert(chain.begin(), up);
        Mat4 m;
        for (const SceneObject* link : chain)
            m = m * Mat4::TRS(link->localPosition, link->localRotation, link->localScale);
        return m;
    };
    // The changes build on one another and are not undone, so their order matters. Once "Middle"
    // hangs under "Other", "Top" no longer affects the leaf; its changes therefore come first.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"top moves",
         [&] {
             top->SetLocalPosition({3, 0, 0});
         }},
        {"top turns",
         [&] {
             top->SetLocalEulerAngles({0, 90, 0});
         }},
        {"middle grows",
         [&] {
             middle->SetLocalScale({2, 1, 1});
         }},
        {"middle moves in the world",
         [&] {
             middle->SetPosition({0, 0, 5});
         }},
        {"middle is re-parented", [&] { middle->SetParent(other, false); }},
        {"leaf turns",
         [&] {
             leaf->Rotate({0, 0, 45});
         }},
        {"leaf translates",
         [&] {
             leaf->Translate({0, 1, 0}, Space::World);
         }},
    };
    for (const auto& [what, change] : changes) {
        (void)leaf->Position();  // the cache is filled before each change
        change();
        const Mat4 expected = fresh(*leaf);
        // The comparison is exact on purpose. Float products depend on the order of
        // multiplication, so the cached matrix must be composed in the same order as the fresh
        // one, not merely come close.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(leaf->LocalToWorld().m[i], expected.m[i]) << what;
        EXPECT_TRUE(Near(leaf->Position(), expected.MultiplyPoint3x4({}))) << what;
    }
}

class Plain : public Behaviour {
    STEPSTONE_COMPONENT(Plain)
};
// Adds a second step to the class chain, so a search for Plain has to look past the object's own
// class.
class Derived final : public Plain {
    STEPSTONE_COMPONENT(Derived)
};
// An interface outside the component classes. Its virtual destructor makes it polymorphic, which
// dynamic_cast needs in order to cast from it.
class Gauge {
  public:
    virtual ~Gauge() = default;
};
// Gauge is the second base here, so its part does not lie at the start of the object, and a
// look-up has to return an adjusted pointer rather than reinterpret the component's address.
class GaugedBehaviour final : public Behaviour, public Gauge {
    STEPSTONE_COMPONENT(GaugedBehaviour)
};

// Component look-ups walk the class chain themselves; each shape of class must answer as dynamic_cast.
TEST_F(RuntimeTest, ComponentLookUpsFindBasesAndInterfacesAndNothingElse) {
    SceneObject* o = world.CreateObject("Holder");
    auto* box = o->AddComponent<BoxCollider>();
    auto* derived = o->AddComponent<Derived>();
    auto* gauged = o->AddComponent<GaugedBehaviour>();
    EXPECT_EQ(o->GetComponent<Collider>(), box);
    // When several components match, the one added first is returned: the box for Component, and
    // "derived" for Behaviour.
    EXPECT_EQ(o->GetComponent<Component>(), box);
    EXPECT_EQ(o->GetComponent<Plain>(), derived);
    EXPECT_EQ(o->GetComponent<Behaviour>(), derived);
    EXPECT_EQ(o->GetComponent<Gauge>(), gauged);
    EXPECT_EQ(o->GetComponent<GaugedBehaviour>(), gauged);
    EXPECT_EQ(o->GetComponents<Behaviour>().size(), 2u);
    EXPECT_EQ(o->GetComponent<SphereCollider>(), nullptr);
    SceneObject* bare = world.CreateObject("Bare");
    bare->AddComponent<Plain>();
    // Look-ups go from a class to its bases and not the other way: a Plain must not be found as a
    // Derived.
    EXPECT_EQ(bare->GetComponent<Derived>(), nullptr);
    EXPECT_EQ(world.FindObjectsOfType<Gauge>().size(), 1u);
}

// The type searches answer from an index kept beside the component list: it must see components made
// before and after its first use, in creation order, and drop them as they die or go inactive.
TEST_F(RuntimeTest, TypeSearchesFollowComponentsAsTheyComeAndGo) {
    auto* early = world.CreateObject("Early")->AddComponent<Derived>();
    world.CreateObject("Other")->AddComponent<GaugedBehaviour>();
    auto* plain = world.CreateObject("Plain")->AddComponent<Plain>();
    EXPECT_EQ(world.FindObjectsOfType<Plain>(), (std::vector<Plain*>{early, plain}));
    // Created after the searches above have already run, so it has to be added to results that may
    // be indexed by now, for its base class as well as its own.
    auto* late = world.CreateObject("Late")->AddComponent<Derived>();
    EXPECT_EQ(world.FindObjectsOfType<Plain>(), (std::vector<Plain*>{early, plain, late}));
    EXPECT_EQ(world.FindObjectsOfType<Derived>(), (std::vector<Derived*>{early, late}));

    // Two ways of leaving the results: an inactive object is skipped but keeps its component,
    // while a destroyed one is gone for good.
    early->Owner().SetActive(false);
    world.Destroy(plain);
    EXPECT_EQ(world.FindObjectsOfType<Plain>(), (std::vector<Plain*>{late}))
        << "dead at once, not at frame end";
    // Lets a frame pass after the destruction. The reactivated component must then return to its
    // place by creation order, ahead of "late", rather than at the end.
    Frames(1);
    early->Owner().SetActive(true);
    EXPECT_EQ(world.FindObjectsOfType<Plain>(), (std::vector<Plain*>{early, late}));
    EXPECT_EQ(world.FindObjectOfType<Plain>(), early);
}

TEST_F(RuntimeTest, FindingHonoursActivityTagsAndPaths) {
    SceneObject* first = world.CreateObject("Hero");
    first->tag = "Player";
    SceneObject* second = world.CreateObject("Hero2");
    second->tag = "Player";
    SceneObject* child = world.CreateObject("Hand", first);

    EXPECT_EQ(world.FindWithTag("Player"), first);
    first->SetActive(false);
    EXPECT_EQ(world.FindWithTag("Player"), second) << "inactive objects are skipped";
    // A path look-up in the world fails when an object on the path is inactive, while FindChild,
    // asked of the parent directly, still succeeds.
    EXPECT_EQ(world.Find("Hero/Hand"), nullptr);
    EXPECT_EQ(first->FindChild("Hand"), child) << "a parent finds its inactive children";
    // Activity has two sides: the child's own flag stays set, but it does not count as active
    // while its parent is off.
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    first->SetActive(true);
    EXPECT_EQ(world.Find("Hero/Hand"), child);
    EXPECT_EQ(world.FindAllWithTag("Player").size(), 2u);
}

TEST_F(RuntimeTest, LayersComeFromTheProjectSettings) {
    EXPECT_EQ(world.NameToLayer("Player"), 8);
    EXPECT_EQ(world.NameToLayer("Nope"), -1);
    EXPECT_EQ(world.LayerToName(5), "UI");
    // A mask has one bit for each layer number, so layers 8 and 5 give 256 + 32 = 288.
    EXPECT_EQ(world.GetMask({"Player", "UI"}), (1u << 8) | (1u << 5));
    EXPECT_TRUE(world.IsKnownTag("Marker"));
    EXPECT_FALSE(world.IsKnownTag("Marquee"));
}

// Writes down the pointer events it receives in order, so a single string comparison checks their
// kind, number and sequence.
class Clickable final : public Behaviour {
    STEPSTONE_COMPONENT(Clickable)
  public:
    static void Reflect(ClassBuilder<Clickable>&) {}
    std::string log;
    void OnPointerDown() override { log += "down "; }
    void OnPointerDrag() override { log += "drag "; }
    void OnPointerUp() override { log += "up"; }
};

TEST_F(RuntimeTest, PointerEventsReachTheObjectUnderThePointer) {
    // The camera stands ten units back on z, with the target at the origin in the middle of its
    // view and the second box three units to the side.
    SceneObject* cam = world.CreateObject("Camera");
    cam->tag = "MainCamera";
    cam->SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    SceneObject* target = world.CreateObject("Target");
    target->AddComponent<BoxCollider>();
    auto* clicks = target->AddComponent<Clickable>();
    SceneObject* other = world.CreateObject("Other");
    other->SetLocalPosition({3, 0, 0});
    other->AddComponent<BoxCollider>();
    auto* missed = other->AddComponent<Clickable>();

    // Press on the middle of the screen (where the box is), drag for two frames, release elsewhere.
    InputScript script;
    std::string error;
    // The number that opens each line is the frame. Frame 2 presses, and frames 3 and 4 both drag:
    // frame 4 has no line of its own, but the pointer is still down. Frame 5 releases far from the
    // box.
    ASSERT_TRUE(script.Parse("2 down 0 360 640\n3 move 0 380 640\n5 up 0 700 100\n", "test", &error))
        << error;
    HeadlessLoop loop(world, 1.0f / 60, &script);
    loop.RunFrames(6);
    EXPECT_EQ(clicks->log, "down drag drag up") << "the release goes to the pressed object";
    EXPECT_EQ(missed->log, "");

    world.input.SetPointerOverUI(true);
    // The loop holds a pointer to this same script, so parsing again gives it new steps. Six
    // frames have run, so frame 7 still lies ahead.
    ASSERT_TRUE(script.Parse("7 tap 360 640\n", "test", &error));
    loop.RunFrames(3);
    EXPECT_EQ(clicks->log, "down drag drag up") << "presses over the UI do not reach the scene";
}

TEST_F(RuntimeTest, TheHeadlessLoopIsDeterministic) {
    // Plays the same script in the given world and records the object's position after each frame.
    // The step depends on both the pointer and the frame time: with the pointer at x = 10 it is 10
    // / 60, about 0.167, and at 50 about 0.833, so a shift of one frame would change the trace.
    auto run = [](World& w) {
        SceneObject* o = w.CreateObject("Mover");
        InputScript script;
        std::string error;
        script.Parse("1 down 0 10 10\n4 move 0 50 10\n9 up 0 50 10\n", "test", &error);
        HeadlessLoop loop(w, 1.0f / 60, &script);
        std::vector<float> trace;
        for (int i = 0; i < 10; ++i) {
            loop.RunFrame();
            o->SetLocalPosition(o->localPosition + Vec3{w.input.MousePosition().x * w.time.deltaTime, 0, 0});
            trace.push_back(o->localPosition.x);
        }
        return trace;
    };
    // The second world gets a data folder of its own, so the two runs do not meet through files on
    // disk.
    World other(WorldConfig{std::filesystem::path(STEPSTONE_TEST_DATA) / "runtime", FreshFolder("other")});
    other.logSink = nullptr;
    // The traces are compared float for float, without tolerance, since determinism means the same
    // numbers and not close ones.
    EXPECT_EQ(run(world), run(other));
}

}  // namespace
}  // namespace stepstone::test
