// Animation state machines: parameters, transitions, clips driving properties, events and timing.

#include "platform/animation/Animator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/RuntimeFixture.h"

namespace stepstone::test {
namespace {

namespace fs = std::filesystem;

// Game code on the animated objects: a field for curves to drive and operations for events to call.
class Probe final : public Behaviour {
    STEPSTONE_COMPONENT(Probe)
  public:
    // The strings here are the names that controller files use: a curve's "Probe.level" and an
    // event's "call": "Ring" or "Note". Renaming one breaks the JSON in these cases, although the
    // C++ still compiles.
    static void Reflect(ClassBuilder<Probe>& c) {
        c.Field("level", &Probe::level);
        c.Operation("Ring", &Probe::Ring);
        c.Operation("Note", &Probe::Note);
    }
    float level = 0;
    // Kept in call order, so comparing the whole vector checks order and count together. Lamp
    // carries a Probe of its own, so each object has a separate record.
    std::vector<std::string> calls;

    void Ring() { calls.push_back("Ring"); }
    // The event's "arg" arrives as n, so "arg": 7 is recorded as "Note 7".
    void Note(int n) { calls.push_back("Note " + std::to_string(n)); }
};

// A copy of tests/data/animator, so that cases can add their own controllers next to the example door.
fs::path CopiedAssets() {
    fs::path folder = FreshFolder("animator-assets");
    // The recursive option is needed to bring subfolders across; a plain copy of a directory takes
    // only the files directly inside it.
    fs::copy(fs::path(STEPSTONE_TEST_DATA) / "animator", folder, fs::copy_options::recursive);
    return folder;
}

class AnimatorTest : public ::testing::Test {
  protected:
    // Members are initialised in the order they are declared, so the assets are copied before the
    // world is configured with their path.
    AnimatorTest() : assets(CopiedAssets()), world(WorldConfig{assets, FreshFolder("animator-data")}) {
        // Only error lines are kept, so a case can demand an empty or exactly sized list without
        // counting other log output.
        world.logSink = [this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        };
        world.types.Add<Animator>();
        world.types.Add<Probe>();
    }

    // Takes the path as a controller or clip names it: relative to resources and without ".json".
    // Call it before Spawn, which makes the animator load the file.
    void WriteResource(const std::string& path, const std::string& json) {
        const fs::path file = assets / "resources" / (path + ".json");
        // Names such as "Broken/Case0" need a subfolder; a folder that already exists is no error.
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read at once.
        std::ofstream(file) << json;
    }

    // Door (Animator, Probe) > Hinge > Lamp (Probe). The controller is set before Awake, as scene data does.
    Animator* Spawn(const std::string& controller, const std::string& name = "Door") {
        SceneObject* door = world.CreateObject(name);
        // Held inactive while it is put together, so that Awake waits until the controller name,
        // both children and both Probes are in place.
        door->SetActive(false);
        SceneObject* hinge = world.CreateObject("Hinge", door);
        world.CreateObject("Lamp", hinge)->AddComponent<Probe>();
        door->AddComponent<Probe>();
        auto* animator = door->AddComponent<Animator>();
        animator->controller = controller;
        door->SetActive(true);
        return animator;
    }
    // The path is relative to the animator's object and must exist, because the result is
    // dereferenced unchecked.
    static SceneObject& Part(Animator* a, const char* path) { return *a->Owner().FindChild(path); }
    static Probe& DoorProbe(Animator* a) { return *a->Owner().GetComponent<Probe>(); }

    // Counts matching log lines, not occurrences: a line that holds the text twice still adds one.
    int ErrorsMentioning(const std::string& text) const {
        int n = 0;
        for (const std::string& e : errors) n += e.find(text) != std::string::npos;
        return n;
    }

    // Must stay above world, whose construction reads it.
    fs::path assets;
    World world;
    std::vector<std::string> errors;
};

TEST_F(AnimatorTest, ExampleDoorSwingsOpenThroughItsClip) {
    Animator* door = Spawn("Animations/Door");
    // Loading could fail without logging anything, so the message checks for an empty list before
    // calling front().
    ASSERT_TRUE(door->HasController()) << (errors.empty() ? "" : errors.front());
    SceneObject& hinge = Part(door, "Hinge");
    SceneObject& lamp = Part(door, "Hinge/Lamp");
    world.Step(0.25f);
    EXPECT_EQ(door->CurrentStateName(), "Closed");
    EXPECT_FLOAT_EQ(door->GetFloat("Wind"), 0.3f) << "declared with its default";

    door->SetBool("Open", true);
    // The frame that takes a transition shows the new state at time 0 and does not spend its own
    // 0.25 s there, which is why only the event at 0 has fired.
    world.Step(0.25f);  // Closed -> Opening, shown at its start
    EXPECT_EQ(door->CurrentStateName(), "Opening");
    EXPECT_NEAR(hinge.LocalEulerAngles().y, 0, 1e-3f);
    EXPECT_FALSE(lamp.ActiveSelf());
    EXPECT_EQ(DoorProbe(door).calls, std::vector<std::string>{"Note 0"});

    // 0.125 s at speed 2 is 0.25 of the 1 s clip, and 22.5 is a quarter of the 90 degree swing.
    // The lamp's 0.3125 fits a flat-ended rise from 0 to 2: 2 * (3 * 0.25² - 2 * 0.25³). A
    // straight line would give 0.5.
    world.Step(0.125f);  // state speed 2: a quarter of the clip
    EXPECT_NEAR(hinge.LocalEulerAngles().y, 22.5f, 1e-3f);
    EXPECT_NEAR(lamp.GetComponent<Probe>()->level, 0.3125f, 1e-5f) << "flat Hermite keys ease, not linear";
    EXPECT_FLOAT_EQ(door->Owner().localScale.y, 1.125f);
    EXPECT_FALSE(lamp.ActiveSelf());
    EXPECT_FLOAT_EQ(door->NormalizedTime(), 0.25f);

    world.Step(0.125f);
    EXPECT_NEAR(hinge.LocalEulerAngles().y, 45, 1e-3f);
    EXPECT_FLOAT_EQ(lamp.GetComponent<Probe>()->level, 1);
    EXPECT_TRUE(lamp.ActiveSelf()) << "the step key at 0.5 turns the lamp on";
    EXPECT_EQ(door->CurrentStateName(), "Opening") << "the exit time is the end of the clip";

    world.Step(0.25f);  // reaches the end: the last event fires, then the exit-time transition
    EXPECT_EQ(door->CurrentStateName(), "Open");
    EXPECT_NEAR(hinge.LocalEulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(DoorProbe(door).calls, (std::vector<std::string>{"Note 0", "Note 100"}));
    EXPECT_TRUE(lamp.GetComponent<Probe>()->calls.empty()) << "events go to the animator's own object";

    door->SetFloat("Wind", 1);
    world.Step(0.25f);
    EXPECT_EQ(door->CurrentStateName(), "Rattle");
    // The step before only entered Rattle, so this is the first one to advance its clip, to 0.25.
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(door->Owner().localPosition.x, 0.1f);
    door->SetTrigger("Slam");
    world.Step(0.25f);
    EXPECT_EQ(door->CurrentStateName(), "Closed") << "an 'any' transition leaves every state";
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(AnimatorTest, TransitionsFollowParametersAndConsumeTriggers) {
    // The order of the transitions matters: Idle to Glow stands before Idle to Kicked, and the
    // "file order decides" row depends on it.
    WriteResource("Switches", R"({
      "parameters": {"Lit": "bool", "Heat": 0.0, "Kick": "trigger", "Reset": "trigger"},
      "defaultState": "Idle",
      "states": {"Idle": {}, "Glow": {}, "Hot": {}, "Cold": {}, "Kicked": {}},
      "transitions": [
        {"from": "Idle", "to": "Glow", "when": {"Lit": true}},
        {"from": "Glow", "to": "Idle", "when": {"Lit": false}},
        {"from": "Idle", "to": "Hot", "when": {"Heat": {"greater": 0.5}}},
        {"from": "Hot", "to": "Cold", "when": {"Heat": {"less": -0.5}}},
        {"from": "Idle", "to": "Kicked", "when": {"Kick": true}},
        {"from": "any", "to": "Idle", "when": {"Reset": true}}
      ]})");
    Animator* a = Spawn("Switches");
    ASSERT_TRUE(a->HasController()) << (errors.empty() ? "" : errors.front());
    // Each row acts, runs one frame and checks the state. State and parameters carry over to the
    // next row, so rows cannot be moved or removed on their own.
    struct Row {
        const char* what;
        std::function<void(Animator&)> act;
        const char* state;  // after one frame
    };
    // At most one transition is taken per frame. Kick is set in Glow, where no transition asks for
    // it, and stays set; clearing Lit leads to Idle, and only the following frame uses Kick to
    // reach Kicked.
    const std::vector<Row> script = {
        {"starts in the default state", [](Animator&) {}, "Idle"},
        {"bool true", [](Animator& x) { x.SetBool("Lit", true); }, "Glow"},
        {"a trigger nobody waits for", [](Animator& x) { x.SetTrigger("Kick"); }, "Glow"},
        {"bool false", [](Animator& x) { x.SetBool("Lit", false); }, "Idle"},
        {"the kept trigger fires now", [](Animator&) {}, "Kicked"},
        {"trigger on an 'any' transition", [](Animator& x) { x.SetTrigger("Reset"); }, "Idle"},
        {"consumed triggers do not fire again", [](Animator&) {}, "Idle"},
        {"greater is strict", [](Animator& x) { x.SetFloat("Heat", 0.5f); }, "Idle"},
        {"float above", [](Animator& x) { x.SetFloat("Heat", 0.6f); }, "Hot"},
        {"less is strict", [](Animator& x) { x.SetFloat("Heat", -0.5f); }, "Hot"},
        {"float below", [](Animator& x) { x.SetFloat("Heat", -0.6f); }, "Cold"},
        {"back to idle", [](Animator& x) { x.SetTrigger("Reset"); }, "Idle"},
        {"file order decides",
         [](Animator& x) {
             // Both conditions hold in Idle and the earlier transition wins. Kick is not consumed
             // by the transition that did not use it, so the next row has to clear it.
             x.SetBool("Lit", true);
             x.SetTrigger("Kick");
         },
         "Glow"},
        {"reset trigger",
         [](Animator& x) {
             // Without this, the return to Idle would be followed by Kicked in the last row.
             x.ResetTrigger("Kick");
             x.SetBool("Lit", false);
         },
         "Idle"},
        {"a reset trigger stays unset", [](Animator&) {}, "Idle"},
    };
    for (const Row& row : script) {
        SCOPED_TRACE(row.what);
        row.act(*a);
        world.Step(1.0f / 60);
        EXPECT_EQ(a->CurrentStateName(), row.state);
    }
    // Triggers can be read as bools. Kick was cleared by ResetTrigger, Reset by the transition
    // that consumed it.
    EXPECT_FALSE(a->GetBool("Kick"));
    EXPECT_FALSE(a->GetBool("Reset"));
    EXPECT_FLOAT_EQ(a->GetFloat("Heat"), -0.6f);
    EXPECT_TRUE(errors.empty()) << errors.front();

    // Heat exists but is a float, so the wrong type is reported like an unknown name. These calls
    // come after the check for an empty error list because they add to it.
    a->SetBool("Heat", true);
    a->SetFloat("Missing", 1);
    a->SetFloat("Missing", 2);
    EXPECT_EQ(ErrorsMentioning("no bool parameter 'Heat'"), 1);
    EXPECT_EQ(ErrorsMentioning("no float parameter 'Missing'"), 1) << "reported once, not every frame";
}

TEST_F(AnimatorTest, AnyTransitionHeldByABoolDoesNotRestartItsTarget) {
    WriteResource("Spinner", R"({
      "parameters": {"Go": "bool"},
      "defaultState": "Rest",
      "states": {"Rest": {}, "Spin": {"loop": true, "clip": {"length": 1}}},
      "transitions": [{"from": "any", "to": "Spin", "when": {"Go": true}}]})");
    Animator* a = Spawn("Spinner");
    a->SetBool("Go", true);
    // If the held bool re-entered Spin, each frame would put the time back to 0. The result of
    // 1.25 also shows that normalized time counts past 1 in a looping state instead of wrapping.
    for (int i = 0; i < 6; ++i) world.Step(0.25f);
    EXPECT_EQ(a->CurrentStateName(), "Spin");
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 1.25f) << "entered on the first frame, then advanced five times";
}

TEST_F(AnimatorTest, PlayJumpsToANamedState) {
    Animator* door = Spawn("Animations/Door");
    world.Step(0.25f);
    // The second argument is a normalized start time. The state changes within the call, but the
    // next step still shows the entry point: time stays at 0.5 and x is 0.2, twice its value at
    // 0.25.
    door->Play("Rattle", 0.5f);
    EXPECT_EQ(door->CurrentStateName(), "Rattle");
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(door->Owner().localPosition.x, 0.2f) << "entered halfway through the clip";
    EXPECT_FLOAT_EQ(door->NormalizedTime(), 0.5f);

    // An unknown name leaves the current state alone and logs one error.
    door->Play("Ajar");
    EXPECT_EQ(door->CurrentStateName(), "Rattle");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no state 'Ajar'"), std::string::npos) << errors[0];

    // Calls Play by its registered name, with the state name passed as the string argument.
    ASSERT_TRUE(world.types.Call(*door, "Play", Arg{ArgKind::String, false, 0, 0, "Closed"}));
    EXPECT_EQ(door->CurrentStateName(), "Closed") << "Play is a registered operation";
}

TEST_F(AnimatorTest, CurrentStateLengthCountsBothSpeeds) {
    Animator* door = Spawn("Animations/Door");
    EXPECT_EQ(door->CurrentStateLength(), 0) << "Closed has no clip";
    door->Play("Opening");  // a 1 s clip at state speed 2
    // The length is the clip's 1 s divided by the size of both speeds multiplied: speed -4 gives 1
    // / (4 * 2) = 0.125. A speed of 0 gives the clip's own length instead of dividing by zero.
    const struct { float speed, length; } cases[] = {{1, 0.5f}, {0.5f, 1}, {-4, 0.125f}, {0, 1}};
    for (const auto& c : cases) {
        door->speed = c.speed;
        EXPECT_FLOAT_EQ(door->CurrentStateLength(), c.length) << "animator speed " << c.speed;
    }
}

TEST_F(AnimatorTest, EventsFireOncePerCrossingAndPerLoop) {
    // Rattle loops a 1 s clip with Ring at 0 and Note 25 at 0.25; 2.5 s after entering, each has fired three
    // times, whatever the frame length, including one frame spanning several loops.
    const struct {
        // Each pair adds up to 2.5 s, which lies between the events at 2.25 and 3, so rounding in
        // the 0.1 s steps cannot change the counts. The 0.25 s steps land exactly on event times,
        // where an event must fire once, not in both neighbouring frames.
        float frame;
        int frames;
    } cases[] = {{0.1f, 25}, {0.25f, 10}, {2.5f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        Animator* door = Spawn("Animations/Door", "Door " + std::to_string(c.frame));
        door->Play("Rattle");
        // Entry does not advance the clip, even with a 2.5 s frame, so this step is extra to the
        // counted ones.
        world.Step(c.frame);  // entering fires the event at 0
        EXPECT_EQ(DoorProbe(door).calls, std::vector<std::string>{"Ring"});
        for (int i = 0; i < c.frames; ++i) world.Step(c.frame);
        // The list starts with the entry's Ring. A single long frame must also deliver its events
        // in clip order, loop by loop.
        const std::vector<std::string> expected = {"Ring", "Note 25", "Ring", "Note 25", "Ring", "Note 25"};
        EXPECT_EQ(DoorProbe(door).calls, expected);
        world.Destroy(&door->Owner());
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(AnimatorTest, EventsOfAZeroLengthClipFireOnEntry) {
    // No length is given and both events sit at 0. Although the state loops, three frames must
    // fire each event once only. There is no defaultState either; the single state is entered
    // anyway.
    WriteResource("Cue", R"({
      "states": {"Cue": {"loop": true, "clip": {"events": [{"time": 0, "call": "Ring"}, {"time": 0, "call": "Note", "arg": 7}]}}}
    })");
    Animator* a = Spawn("Cue");
    for (int i = 0; i < 3; ++i) world.Step(0.25f);
    EXPECT_EQ(DoorProbe(a).calls, (std::vector<std::string>{"Ring", "Note 7"}));
}

TEST_F(AnimatorTest, UnscaledAnimatorsKeepMovingWhileTheGameIsPaused) {
    Animator* scaled = Spawn("Animations/Door", "Door");
    Animator* unscaled = Spawn("Animations/Door", "Panel");
    unscaled->unscaledTime = true;
    world.time.timeScale = 0;
    for (Animator* a : {scaled, unscaled}) a->Play("Rattle");
    // The first step only shows the entry point; the second is the one that advances the unscaled
    // animator by 0.25.
    world.Step(0.25f);
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(scaled->NormalizedTime(), 0);
    EXPECT_FLOAT_EQ(scaled->Owner().localPosition.x, 0);
    EXPECT_FLOAT_EQ(unscaled->NormalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(unscaled->Owner().localPosition.x, 0.1f);
}

TEST_F(AnimatorTest, DisablingResetsToTheDefaultState) {
    Animator* door = Spawn("Animations/Door");
    door->SetBool("Open", true);
    door->Play("Open");
    world.Step(0.25f);
    // No frame runs between switching and checking, so the reset of both state and parameters has
    // to happen in the switch itself.
    door->Owner().SetActive(false);
    door->Owner().SetActive(true);
    EXPECT_EQ(door->CurrentStateName(), "Closed");
    EXPECT_FALSE(door->GetBool("Open"));
}

TEST_F(AnimatorTest, MissingTargetsAreSkippedWithOneError) {
    // Three kinds of target: a child that does not exist, a child without a Probe (only Door and
    // Lamp have one), and, with no path, the animator's own object.
    WriteResource("Partial", R"({
      "states": {"Move": {"loop": true, "clip": {"length": 1, "curves": [
        {"path": "Ghost", "property": "localPosition.x", "linear": [[0, 0], [1, 1]]},
        {"path": "Hinge", "property": "Probe.level", "linear": [[0, 0], [1, 1]]},
        {"property": "localPosition.y", "linear": [[0, 0], [1, 1]]}
      ]}}}})");
    Animator* a = Spawn("Partial");
    // One step to enter and two to advance bring y to 0.5. Two errors after three frames mean one
    // per broken curve, not one per frame.
    for (int i = 0; i < 3; ++i) world.Step(0.25f);
    EXPECT_FLOAT_EQ(a->Owner().localPosition.y, 0.5f) << "the curves that found their target still play";
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(ErrorsMentioning("'Ghost'"), 1);
    EXPECT_EQ(ErrorsMentioning("'Hinge' has no Probe"), 1);
}

TEST_F(AnimatorTest, MalformedControllersAreRejectedNamingTheMistake) {
    // The clip file itself is at fault here: its step key has three numbers where a pair is
    // expected. A case below refers to it by name.
    WriteResource("Broken/Clip", R"({"curves": [{"property": "active", "step": [[0, 1, 2]]}]})");
    // A valid fragment spliced into several cases, so that the transition is the only mistake in
    // them.
    const std::string twoStates = R"("defaultState": "A", "states": {"A": {}, "B": {}})";
    const struct {
        std::string json;
        // Every text listed must appear in the one logged line. The misspelt keys and names in the
        // cases are what is being tested, so leave them as they are.
        std::vector<std::string> mentions;
    } cases[] = {
        {R"({"states": {"A": {}}, "transition": []})", {"unknown key 'transition'"}},
        {R"({"states": {"A": {"loop": "yes"}}})", {"state 'A'", "'loop'", "expected true or false"}},
        {R"({"parameters": {"Open": "bool"}, )" + twoStates +
             R"(, "transitions": [{"from": "A", "to": "B", "when": {"Opne": true}}]})",
         {"transitions[0]", "unknown parameter 'Opne'"}},
        {R"({"parameters": {"Open": "bool"}, )" + twoStates +
             R"(, "transitions": [{"from": "A", "to": "B", "when": {"Open": 1}}]})",
         {"transitions[0]", "'Open'", "true or false"}},
        {"{" + twoStates + R"(, "transitions": [{"from": "A", "to": "C", "exitTime": 1}]})",
         {"transitions[0]", "'to'", "unknown state 'C'"}},
        {"{" + twoStates + R"(, "transitions": [{"from": "A", "to": "B"}]})", {"transitions[0]", "needs"}},
        {R"({"states": {"A": {"clip": {"curves": [{"property": "localPositon.x", "linear": [[0, 0]]}]}}}})",
         {"state 'A'", "curves[0]", "unknown property 'localPositon.x'"}},
        {R"({"states": {"A": {"clip": {"curves": [{"property": "Probe.colour", "linear": [[0, 0]]}]}}}})",
         {"state 'A'", "Probe has no field 'colour'"}},
        {R"({"states": {"A": {"clip": {"curves": [{"property": "Probe.level.x", "linear": [[0, 0]]}]}}}})",
         {"state 'A'", "takes no channel"}},
        {R"({"states": {"A": {"clip": "Broken/Clip"}}})",
         {"state 'A'", "resources/Broken/Clip.json", "curves[0]", "'step'", "[time, value]"}},
        {R"({"states": {"A": {"clip": "Broken/Nowhere"}}})", {"state 'A'", "resources/Broken/Nowhere.json"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Earlier doors stay in the world and are stepped too, so the single error demanded below
        // also shows that a rejected controller does not report again in later frames.
        errors.clear();
        const std::string name = "Broken/Case" + std::to_string(n++);
        WriteResource(name, c.json);
        Animator* a = Spawn(name);
        world.Step(0.25f);
        EXPECT_FALSE(a->HasController());
        EXPECT_EQ(a->CurrentStateName(), "");
        ASSERT_EQ(errors.size(), 1u);
        // The controller's own file must be named even when the mistake is in a clip file it
        // refers to.
        EXPECT_NE(errors[0].find("resources/" + name + ".json"), std::string::npos) << errors[0];
        for (const std::string& m : c.mentions) EXPECT_NE(errors[0].find(m), std::string::npos) << errors[0];
    }
}

}  // namespace
}  // namespace stepstone::test
