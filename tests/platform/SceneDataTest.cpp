// Scenes and templates from data: fields by name, references, action lists, template instances,
// scene loads with survivors, and rejection of malformed files.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/render/Render.h"
#include "tests/RuntimeFixture.h"

namespace stepstone::test {
namespace {

// The names given to the mood field in Gadget::Reflect follow the order of these values, so the
// two lists have to change together.
enum class Mood { Calm, Busy };

// A plain record, not a component. Its Reflect lets a list field such as Gadget::entries be read
// from objects with named fields.
struct Entry {
    std::string label;
    float weight = 0;
    static void Reflect(ClassBuilder<Entry>& c) {
        c.Field("label", &Entry::label);
        c.Field("weight", &Entry::weight);
    }
};

// Carries one field of each kind that scene data can fill: numbers, text, vector, colour, enum,
// references to objects and components, lists, curve, template and action list. A field is read
// from data only under the name registered here; anything else is refused as unknown.
class Gadget final : public Behaviour {
    STEPSTONE_COMPONENT(Gadget)
  public:
    static void Reflect(ClassBuilder<Gadget>& c) {
        c.Field("count", &Gadget::count);
        c.Field("speed", &Gadget::speed);
        c.Field("label", &Gadget::label);
        c.Field("offset", &Gadget::offset);
        c.Field("tint", &Gadget::tint);
        c.Field("mood", &Gadget::mood, {"Calm", "Busy"});
        c.Field("partner", &Gadget::partner);
        c.Field("light", &Gadget::light);
        c.Field("targets", &Gadget::targets);
        c.Field("entries", &Gadget::entries);
        c.Field("curve", &Gadget::curve);
        c.Field("spawn", &Gadget::spawn);
        c.Field("onUse", &Gadget::onUse);
        c.Operation("Add", &Gadget::Add);
        // An operation may be a lambda taking the component as well as a member function. Its
        // parameter decides what an action's "arg" must be: text here, a whole number for Add.
        c.Operation("Rename", [](Gadget& g, std::string_view name) { g.label = std::string(name); });
    }
    int count = 0;
    float speed = 1;
    std::string label;
    Vec3 offset;
    Color tint;
    Mood mood = Mood::Calm;
    Ref<SceneObject> partner;
    Ref<Light> light;
    std::vector<Ref<SceneObject>> targets;
    std::vector<Entry> entries;
    Curve curve;
    TemplateRef spawn;
    ActionList onUse;
    void Add(int n) { count += n; }
};

// A piece with level-data rules, and one that takes them over from it.
class Holder : public Behaviour {
    STEPSTONE_COMPONENT(Holder)
  public:
    static void Reflect(ClassBuilder<Holder>& c) {
        // A required reference counts as broken while it is empty and is reported as "not set".
        c.Field("partner", &Holder::partner).Required();
        c.Field("count", &Holder::count);
        // A rule returns empty text when it holds and otherwise the words to report for the field.
        c.Rule("count", [](const Holder& h) { return h.count < 0 ? "below 0" : ""; });
    }
    Ref<SceneObject> partner;
    int count = 0;
};

class Stand final : public Holder {
    STEPSTONE_COMPONENT(Stand)
  public:
    // Stand declares nothing itself; Inherit brings in both the fields and the rules of Holder.
    static void Reflect(ClassBuilder<Stand>& c) { c.Inherit<Holder>(); }
};

// A world over a temporary game data folder that the test fills with files.
class SceneDataTest : public ::testing::Test {
  protected:
    SceneDataTest() : assets(FreshFolder("assets")) {
        // The project file has to exist before the World is made, as the constructor reads it.
        // Scenes and templates are read when asked for, so tests can write them later. Tags used
        // by a scene must be listed here.
        Write("project.json",
              R"({"layers": {"Default": 0, "Ignore Raycast": 2}, "tags": ["MainCamera", "Marker"]})");
        Write("resources/Things/Lamp.json", R"({"name": "Lamp", "children": [
              {"name": "Bulb", "components": [{"type": "Light", "intensity": 2}]}]})");
        world = std::make_unique<World>(WorldConfig{assets, FreshFolder("data")});
        world->types.Add<Gadget>();
        world->logSink = [this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        };
    }
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((assets / relative).parent_path());
        // Replaces a file that already exists. The stream is a temporary and closes at the end of
        // the statement, so the text is written out before the next line can read it.
        std::ofstream(assets / relative) << text;
    }
    std::filesystem::path assets;
    std::unique_ptr<World> world;
    std::vector<std::string> errors;
};

// Loads one scene using every field kind of Gadget and follows the values into live objects, then
// runs the action list to see it act on them. Bench names objects that come later in the file, so
// references can be resolved only once all objects have been built.
TEST_F(SceneDataTest, FieldsReferencesAndInstancesComeFromTheData) {
    Write("scenes/Workshop.json", R"({
      // comments are allowed
      "objects": [
        {"name": "Bench", "tag": "Marker", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Gadget", "count": 3, "speed": 2.5, "label": "saw", "offset": [1, 0, -1],
                         "tint": "#FF000080", "mood": "Busy", "partner": "Shelf/Box", "light": "Lamp/Bulb",
                         "targets": ["Shelf", "Shelf/Box"], "entries": [{"label": "a", "weight": 0.5}],
                         "curve": [[0, 0], [1, 1, 1, 1]], "spawn": "Things/Lamp",
                         "onUse": [{"target": "Shelf/Box", "setActive": false},
                                   {"target": "Bench", "call": "Gadget.Add", "arg": 4},
                                   {"target": "Bench", "call": "Gadget.Rename", "arg": "drill"},
                                   {"target": "Lamp/Bulb", "disable": "Light"}]}],
         "children": [{"name": "Leg", "position": [0, -1, 0]}]},
        {"name": "Shelf", "children": [{"name": "Box"}]},
        {"template": "Things/Lamp", "position": [0, 3, 0]}
      ]})");
    ASSERT_TRUE(world->LoadSceneNow("Workshop")) << world->LastError();
    EXPECT_EQ(world->ActiveSceneName(), "Workshop");

    SceneObject* bench = world->FindWithTag("Marker");
    ASSERT_NE(bench, nullptr);
    auto* g = bench->GetComponent<Gadget>();
    EXPECT_EQ(g->count, 3);
    EXPECT_FLOAT_EQ(g->speed, 2.5f);
    EXPECT_EQ(g->mood, Mood::Busy);
    // The last two digits of the colour are its alpha, 0x80 = 128 out of 255.
    EXPECT_NEAR(g->tint.a, 128.0f / 255, 1e-6);
    EXPECT_EQ(g->partner.Get(), world->Find("Shelf/Box"));
    // The data gives just the path of an object; the type of the field picks the Light on it.
    EXPECT_EQ(g->light.Get(), world->Find("Lamp/Bulb")->GetComponent<Light>());
    ASSERT_EQ(g->targets.size(), 2u);
    EXPECT_EQ(g->targets[0].Get(), world->Find("Shelf"));
    EXPECT_EQ(g->entries.at(0).label, "a");
    EXPECT_FLOAT_EQ(g->curve.Evaluate(1), 1);
    ASSERT_TRUE(g->spawn);
    EXPECT_FLOAT_EQ(world->Find("Lamp/Bulb")->GetComponent<Light>()->intensity, 2);

    // Placement is local to the parent; the child follows the parent's rotation.
    const Vec3 leg = world->Find("Bench/Leg")->Position();
    EXPECT_NEAR(leg.x, 1, 1e-5);
    EXPECT_NEAR(leg.y, 1, 1e-5);
    // The position comes from the scene entry that names the template, not from the template file.
    EXPECT_NEAR(world->Find("Lamp")->Position().y, 3, 1e-6);

    // The four actions deactivate the box, add 4 to the count of 3, change the label and disable
    // the light. Disabling touches only the component, so the bulb's object can still be found
    // below.
    g->onUse.Run();
    EXPECT_EQ(world->Find("Shelf/Box"), nullptr) << "deactivated objects are not found";
    EXPECT_EQ(g->count, 7);
    EXPECT_EQ(g->label, "drill");
    EXPECT_FALSE(world->Find("Lamp/Bulb")->GetComponent<Light>()->IsEnabled());
}

struct BadCase {
    const char* what;
    std::string scene;
    // Looked for anywhere within the message, so a case may leave out the file or object part that
    // it does not test.
    const char* expected;  // part of the message
};

// A scene whose one object's Gadget.count is `value`.
std::string WithCount(const std::string& value) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "count": )" + value + "}]}]}";
}

// Builds lists inside each other with nothing at the core; a depth of 2 gives [[]].
std::string NestedLists(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// Each broken rule is told by field, in the order the class declares them, and inherited rules count too.
TEST_F(SceneDataTest, DeclaredRulesNameEachBrokenField) {
    world->types.Add<Holder>();
    world->types.Add<Stand>();
    SceneObject* object = world->CreateObject("Piece");
    // Holder and Stand go through the same steps with the same expected messages, which shows that
    // the inherited rules behave like declared ones.
    for (Holder* piece :
         {object->AddComponent<Holder>(), static_cast<Holder*>(object->AddComponent<Stand>())}) {
        std::vector<std::string> broken;
        auto collect = [&](std::string_view field, const std::string& what) {
            broken.push_back(std::string(field) + ": " + what);
        };
        // The count is still 0 and meets its rule, so only the empty reference is reported; below
        // it is the other way round.
        world->types.CheckRules(*piece, collect);
        EXPECT_EQ(broken, std::vector<std::string>{"partner: not set"}) << piece->GetTypeName();
        piece->partner = object;
        piece->count = -1;
        broken.clear();
        world->types.CheckRules(*piece, collect);
        EXPECT_EQ(broken, std::vector<std::string>{"count: below 0"}) << piece->GetTypeName();
    }
}

TEST_F(SceneDataTest, MalformedScenesAreRejectedWithFileObjectAndField) {
    // Most cases are valid JSON with one mistake in meaning; a few fail earlier, in reading. The
    // scene around the count adds 5 levels, so 250 lists make 255, within the limit of 256, and
    // the complaint is about the value's type; 60000 lists are refused for their depth. The
    // oversized case is a correct scene followed by 16 MiB of spaces, so only its size can be at
    // fault. The far-off numbers are finite, so they have to be caught by the range check.
    const BadCase cases[] = {
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "cuont": 1}]}]})",
         "scenes/Bad.json: object 'A': field 'Gadget.cuont': unknown field (Gadget has: count"},
        {"wrong type", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [
             {"type": "Gadget", "count": "three"}]}]}]})",
         "scenes/Bad.json: object 'A/B': field 'Gadget.count': expected a whole number"},
        {"dangling reference",
         R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "partner": "Nope"}]}]})",
         "object 'A': field 'Gadget.partner': no object at path 'Nope'"},
        {"reference to a missing component", R"({"objects": [{"name": "A", "components": [
             {"type": "Gadget", "light": "A"}]}]})",
         "field 'Gadget.light': 'A': the object has no Light"},
        {"unknown enum name",
         R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "mood": "Sad"}]}]})",
         "field 'Gadget.mood': unknown value \"Sad\" (one of: Calm, Busy)"},
        {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Gizmo"}]}]})",
         "object 'A': unknown component type 'Gizmo'"},
        {"unknown tag", R"({"objects": [{"name": "A", "tag": "Plyer"}]})",
         "field 'tag': unknown tag 'Plyer'"},
        {"idea not text", R"({"objects": [{"name": "A", "idea": 3}]})",
         "object 'A': field 'idea': expected text"},
        {"bad action", R"({"objects": [{"name": "A", "components": [{"type": "Gadget",
             "onUse": [{"target": "A", "call": "Gadget.Add"}]}]}]})",
         "field 'Gadget.onUse[0]': the operation takes a whole number, got null"},
        {"missing template", R"({"objects": [{"template": "Things/Nothing"}]})",
         "resources/Things/Nothing.json: no such data file"},
        {"ambiguous path", R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "partner": "B"}]},
             {"name": "B"}, {"name": "B"}]})",
         "path 'B' names 2 objects"},
        {"not JSON", "{\"objects\": [\n  {\"name\": \"A\",,}\n]}", "scenes/Bad.json: not valid JSON"},
        {"no name", R"({"objects": [{"components": []}]})", "object without \"name\""},
        {"number beyond double range", WithCount("1e999"),
         "scenes/Bad.json: not valid JSON: [json.exception.out_of_range.406] number overflow"},
        {"nested deeper than any scene", WithCount(NestedLists(60000)),
         "scenes/Bad.json: nested deeper than 256 levels"},
        {"nested deep but within bounds", WithCount(NestedLists(250)),
         "field 'Gadget.count': expected a whole number, got array [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[..."},
        {"larger than a data file may be", WithCount("1") + std::string(16u << 20, ' '),
         "scenes/Bad.json: too large"},
        {"rectangle size far beyond any screen",
         R"({"objects": [{"name": "A", "components": [{"type": "UIRect", "size": [0, 2147483647]}]}]})",
         "scenes/Bad.json: object 'A': field 'UIRect.size': expected [x, y] within 100000 of 0"},
        {"pivot far off",
         R"({"objects": [{"name": "A", "components": [{"type": "UIRect", "pivot": [0, 5e29]}]}]})",
         "object 'A': field 'UIRect.pivot': expected [x, y] within 100000 of 0"},
        {"position far off", R"({"objects": [{"name": "A", "position": [-2147483648, 0, 0]}]})",
         "object 'A': field 'position': expected [x, y, z] within 100000 of 0"},
        {"scale far off", R"({"objects": [{"name": "A", "scale": [1, 1e30, 1]}]})",
         "object 'A': field 'scale': expected [x, y, z] within 100000 of 0"},
        {"angle far off", R"({"objects": [{"name": "A", "rotation": [0, 3e38, 0]}]})",
         "object 'A': field 'rotation': expected angles [x, y, z] in degrees within 100000 of 0"},
        {"colour beyond full",
         R"({"objects": [{"name": "A", "components": [{"type": "Image", "color": [1, 2, 0]}]}]})",
         "object 'A': field 'Image.color': expected [r, g, b], [r, g, b, a] (each 0 to 1)"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(assets / "scenes/Bad.json");
        Write("scenes/Bad.json", c.scene);
        World w(WorldConfig{assets, FreshFolder("bad")});  // fresh world: parsed files are cached
        w.types.Add<Gadget>();
        // The errors are expected here, so they are kept out of the log; LastError holds the
        // message without a sink.
        w.logSink = nullptr;
        EXPECT_FALSE(w.LoadSceneNow("Bad"));
        EXPECT_NE(w.LastError().find(c.expected), std::string::npos) << w.LastError();
        EXPECT_EQ(w.ObjectCount(), 0u) << "nothing of a rejected file stays behind";
    }
}

// A message shows only the start of a value; describing it walks no further than that.
TEST(ValueDescriptionTest, ShowsOnlyTheStartOfAValue) {
    Json deep = Json::array();
    // Each round moves the value so far into a new list, so no round copies what is already built.
    // A describer that recursed through all 100000 levels could run out of stack.
    for (int i = 0; i < 100000; ++i) deep = Json::array({std::move(deep)});
    struct Case {
        const char* what;
        Json value;
        const char* shown;
    };
    // The limit is 40 characters of the value, not counting the type name in front: 38 letters and
    // two quotes are shown whole, while anything longer is cut and ends in "...". The small record
    // shows that a short value is written out in full, without spaces.
    const Case cases[] = {
        {"deep list", std::move(deep), "array [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[..."},
        {"long text", Json(std::string(1u << 20, 'x')), "string \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx..."},
        {"long key", Json::object({{std::string(100, 'k'), 1}}),
         "object {\"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk..."},
        {"small record", Json::parse(R"({"a": [1, 2.5, null], "b": {}})"),
         "object {\"a\":[1,2.5,null],\"b\":{}}"},
        {"exactly forty", Json(std::string(38, 'y')), "string \"yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\""},
        {"number", Json(-3), "number -3"},
    };
    for (const Case& c : cases) EXPECT_EQ(json_access::Describe(c.value), c.shown) << c.what;
}

// 4294967297 is 2^32 + 1, so cutting it to 32 bits before the check would turn it into 1, a valid
// layer.
TEST_F(SceneDataTest, ALayerNumberIsCheckedWhole) {
    Write("project.json", R"({"layers": {"Far": 4294967297}})");
    // The fixture's world has already read the earlier project file, so a new one is needed. A bad
    // project file does not stop construction; it is reported through LastError, and the layer
    // stays unknown.
    World w(WorldConfig{assets, FreshFolder("bad")});
    EXPECT_NE(w.LastError().find("project.json: field 'layers.Far': expected a layer number 0..31"),
              std::string::npos)
        << w.LastError();
    EXPECT_EQ(w.NameToLayer("Far"), -1);
}

TEST_F(SceneDataTest, ARejectedSceneKeepsTheCurrentOne) {
    Write("scenes/Good.json", R"({"objects": [{"name": "Keep"}]})");
    Write("scenes/Broken.json",
          R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "count": 1.5}]}]})");
    ASSERT_TRUE(world->LoadSceneNow("Good"));
    // 1.5 is not a whole number, so the load fails. The running scene must not be torn down until
    // the new one is known to be good.
    EXPECT_FALSE(world->LoadSceneNow("Broken"));
    EXPECT_EQ(world->ActiveSceneName(), "Good");
    EXPECT_NE(world->Find("Keep"), nullptr);
}

TEST_F(SceneDataTest, SceneLoadsDestroyAllButSurvivors) {
    Write("scenes/First.json",
          R"({"objects": [{"name": "Stays", "children": [{"name": "Inner"}]}, {"name": "Goes"}]})");
    Write("scenes/Second.json", R"({"objects": [{"name": "Arrives"}]})");
    ASSERT_TRUE(world->LoadSceneNow("First"));
    // Only the child is passed, yet its root "Stays" and everything under it outlive the load,
    // while the unmarked "Goes" does not.
    world->MarkSurvive(world->Find("Stays/Inner"));  // marks the whole root
    // Unlike LoadSceneNow, this only records the request, so code running in the middle of a frame
    // does not lose its objects under it; the step below carries it out.
    world->LoadScene("Second");
    EXPECT_EQ(world->ActiveSceneName(), "First") << "a requested load waits for the end of the frame";
    world->Step(1.0f / 60);
    EXPECT_EQ(world->ActiveSceneName(), "Second");
    EXPECT_NE(world->Find("Stays/Inner"), nullptr);
    EXPECT_EQ(world->Find("Goes"), nullptr);
    EXPECT_NE(world->Find("Arrives"), nullptr);
}

TEST_F(SceneDataTest, TemplatesInstantiateUnderAParentAndFoldersLoadInNaturalOrder) {
    Write("resources/Levels/Level_10.json", R"({"name": "Ten"})");
    Write("resources/Levels/Level_2.json", R"({"name": "Two"})");
    Write("resources/Levels/Level_1.json", R"({"name": "One"})");
    std::vector<std::string> names;
    for (const Resource* r : world->resources.LoadAll("Levels")) names.push_back(r->path);
    // Numbers within names are compared as numbers. Plain text order would put Level_10 before
    // Level_2, and the files were written in neither order.
    EXPECT_EQ(names, (std::vector<std::string>{"Levels/Level_1", "Levels/Level_2", "Levels/Level_10"}));

    SceneObject* holder = world->CreateObject("Holder");
    holder->SetLocalPosition({10, 0, 0});
    SceneObject* lamp =
        world->Instantiate(*world->resources.Load("Things/Lamp"), Vec3{0, 5, 0}, Quat::Identity(), holder);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->Parent(), holder);
    EXPECT_NEAR(lamp->Position().x, 0, 1e-5) << "the position given is a world position";
    // The holder stands at x = 10, so a world x of 0 under it becomes a local x of -10.
    EXPECT_NEAR(lamp->localPosition.x, -10, 1e-5);
    EXPECT_EQ(world->Instantiate("Things/Missing"), nullptr);
    EXPECT_NE(world->LastError().find("resources/Things/Missing.json"), std::string::npos);
    // This path leads from the resources folder to project.json, which does exist, so the null
    // comes from refusing the path and not from a missing file.
    EXPECT_EQ(world->Instantiate("../project"), nullptr) << "paths stay inside the game data folder";
}

TEST_F(SceneDataTest, TemplateThatContainsItselfIsRejected) {
    Write("resources/Things/Loop.json", R"({"name": "Loop", "children": [{"template": "Things/Loop"}]})");
    // The template names itself as its own child, so expanding it would never end. The chain has
    // to be noticed while building, and the parts already made must be removed, as the object
    // count of 0 confirms.
    EXPECT_EQ(world->Instantiate("Things/Loop"), nullptr);
    EXPECT_NE(world->LastError().find("contains itself"), std::string::npos) << world->LastError();
    EXPECT_EQ(world->ObjectCount(), 0u);
}

}  // namespace
}  // namespace stepstone::test
