/*
 * Runs a world of scene objects frame by frame: Step journals the input, plays one frame in a
 * fixed order and then carries out an undo requested meanwhile. The world owns the objects, while
 * the component list and the indexes hold plain pointers, so destruction first marks, then raises
 * callbacks, and frees in Compact. New components pass through Register or Awaken for Awake and
 * OnEnable, and get Start from RunStarts. Undo reloads the scene and replays the journal, which is
 * why input, random state and time scale are captured at each scene load.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/RuntimeTypes.h"
#include "platform/core/SceneBuilder.h"
#include "platform/haptics/Haptics.h"
#include "platform/navigation/Navigation.h"
#include "platform/online/Online.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

namespace stepstone {

// One started routine. Ending it only sets a flag, and the entry stays in the list until a later
// erase, so loops over the list keep their indexes. While `running` is set the coroutine is
// executing and its frame must not be destroyed.
struct World::RoutineEntry {
    uint64_t id = 0;
    uint64_t parent = 0;  // routine that awaits this one, 0 for none
    Behaviour* owner = nullptr;
    Routine::Handle handle;
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

// One scheduled call of a registered operation. `seq` orders calls with the same due time.
// Cancelling only sets a flag, because RunTimedCalls holds indexes into the list while callbacks
// run.
struct World::TimedCall {
    Ref<Behaviour> owner;
    std::string name;
    const ClassInfo* classInfo = nullptr;
    const OperationInfo* operation = nullptr;
    double due = 0;
    float repeat = 0;
    uint64_t seq = 0;
    bool cancelled = false;
};

// Exactly one of the two references is set when an entry is made; an entry whose target has gone
// in the meantime is dropped by FlushDestroyed.
struct World::DelayedDestroy {
    Ref<SceneObject> object;
    Ref<Component> component;
    double due = 0;
};

World::World(WorldConfig config)
    : prefs(config.dataFolder / "preferences.json"),
      resources(config.assetsFolder),
      online_(std::make_unique<Online>()),
      physics_(std::make_unique<Physics>(*this)),
      navigation_(std::make_unique<Navigation>()),
      online(*online_),
      physics(*physics_),
      navigation(*navigation_),
      config_(std::move(config)) {
    screen = {config_.screenWidth, config_.screenHeight};
    // Installed before the settings, texts and preferences are looked at, since their errors would
    // otherwise be stored in lastError_ but printed nowhere. The line is a view without a
    // guaranteed terminator, hence the explicit length.
    logSink = [](LogLevel level, std::string_view line) {
        std::FILE* out = level == LogLevel::Error ? stderr : stdout;
        std::fprintf(out, "%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(out);
    };
    RegisterRuntimeTypes(types);
    LoadProjectSettings();
    std::vector<std::string> problems;
    strings.Load(resources, problems);
    for (const std::string& problem : problems) LogError(problem);
    if (!prefs.LastError().empty()) LogError(prefs.LastError());
    prefs.reportWriteError = [this](std::string_view line) { LogError(line); };
}

World::~World() {
    // Done in the destructor's body, while every member still exists, so that OnDisable and
    // OnDestroy can still use the world.
    DestroyAll();
}

// --- logging ---------------------------------------------------------------------------------------

void World::Log(std::string_view line) {
    if (logSink) logSink(LogLevel::Info, line);
}

void World::LogError(std::string_view line) {
    lastError_ = line;
    if (logSink) logSink(LogLevel::Error, line);
}

// --- project settings ------------------------------------------------------------------------------

void World::LoadProjectSettings() {
    layerNames_ = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    tags_ = {"Untagged", "MainCamera", "Player"};
    const Resource* settings = resources.LoadFile("project.json");
    if (!settings) return;  // a bare data folder (tests) runs with the built-in layers
    const Json& j = *settings->json;
    // Returns nothing, so `return fail(...)` reports the first fault and leaves. What was read
    // before it stays in force: a bad tag list does not take back the layers.
    auto fail = [&](const std::string& what) { LogError(settings->displayName + ": " + what); };
    if (!j.is_object()) return fail("expected an object with \"layers\" and \"tags\"");
    if (auto layers = j.find("layers"); layers != j.end()) {
        if (!layers->is_object()) return fail("field 'layers': expected an object of name: number");
        // A "layers" field replaces the built-in names altogether. There are 32 slots because
        // GetMask gives each layer one bit of a 32-bit mask.
        layerNames_.assign(32, "");
        for (auto& [name, index] : layers->items()) {
            if (!index.is_number_integer() || index.get<int64_t>() < 0 || index.get<int64_t>() > 31)
                return fail("field 'layers." + name + "': expected a layer number 0..31");
            layerNames_[index.get<std::size_t>()] = name;
        }
    }
    if (auto tags = j.find("tags"); tags != j.end()) {
        if (!tags->is_array()) return fail("field 'tags': expected a list of names");
        tags_.assign({"Untagged"});
        for (const Json& t : *tags) {
            if (!t.is_string()) return fail("field 'tags': every tag is a name");
            if (!IsKnownTag(t.get<std::string>())) tags_.push_back(t.get<std::string>());
        }
    }
}

int World::NameToLayer(std::string_view name) const {
    for (std::size_t i = 0; i < layerNames_.size(); ++i)
        if (!name.empty() && layerNames_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string World::LayerToName(int layer) const {
    if (layer < 0 || static_cast<std::size_t>(layer) >= layerNames_.size()) return {};
    return layerNames_[static_cast<std::size_t>(layer)];
}

uint32_t World::GetMask(std::initializer_list<std::string_view> layerNames) const {
    uint32_t mask = 0;
    for (std::string_view n : layerNames)
        if (int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
    return mask;
}

bool World::IsKnownTag(std::string_view tag) const {
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

// --- the frame ---------------------------------------------------------------------------------------

void World::Step(float unscaledDelta) {
    STEPSTONE_ASSERT_NOT_REENTERED(stepping_, "World::Step entered again while a frame runs");
    inFrame_ = true;
    // Comes before the frame runs, so that lastPress_ already counts this frame's press when game
    // code calls MarkAction.
    Journal(unscaledDelta);
    RunFrame(unscaledDelta);
    // Undo waits until the frame is over because it destroys the scene whose code may have asked
    // for it. inFrame_ is still set, so JournalControl queues nothing for the controls played
    // again.
    if (undoTo_) Undo(*std::exchange(undoTo_, std::nullopt));
    inFrame_ = false;
    // Runs once per Step, however many frames an undo has just replayed.
    if (audio) audio->Update(*this);
}

void World::RunFrame(float unscaledDelta) {
    // The clocks move first, so everything in the frame reads the same time. With a time scale of
    // 10, a real delta of 0.02 gives a deltaTime of 0.2.
    ++time.frameCount;
    time.unscaledDeltaTime = unscaledDelta;
    time.deltaTime = unscaledDelta * time.timeScale;
    time.unscaledTime += unscaledDelta;
    time.time += time.deltaTime;
    online.Pump();

    // Starts run before the physics step and the updates, since Update and LateUpdate skip a
    // component that has not started.
    RunStarts();
    physics.Simulate(time.deltaTime);
    if (interfacePass) interfacePass();
    ProcessPointer();
    // Components created during this frame wait for their Start at the next one.
    const std::size_t count = components_.size();
    // Going by index survives the list growing when an Update adds components. Destroyed ones stay
    // in the list until FlushDestroyed, and Runs skips them until then.
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->started_ && Runs(*c)) c->Update();
    }
    RunTimedCalls();
    RunRoutines();
    RunAnimators();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->started_ && Runs(*c)) c->LateUpdate();
    }
    FlushDestroyed();
    if (pendingScene_) {
        // The request is cleared before loading, so a LoadScene called by the new scene's Awake is
        // kept and carried out at the end of the next frame.
        const std::string name = *std::exchange(pendingScene_, std::nullopt);
        // Without its next scene the game cannot go on; staying on the old one would leave the player stuck.
        if (!LoadSceneNow(name)) {
            failed_ = true;
            Quit();
        }
    }
}

// --- going back -------------------------------------------------------------------------------------

void World::Journal(float unscaledDelta) {
    // At the limit the scene can no longer be undone: the recorded actions are dropped here, and
    // MarkAction refuses new ones while the journal is full.
    if (journal_.size() >= static_cast<std::size_t>(JournalLimit)) {
        actions_.clear();
        pendingControls_.clear();
        return;
    }
    JournalFrame frame;
    frame.delta = unscaledDelta;
    // A full copy is stored only for frames that were fed input; Undo replays the others from
    // BeginFrame alone.
    if (input.Fed()) frame.input = std::make_unique<Input>(input);
    frame.controls = std::exchange(pendingControls_, {});
    // The frame is not pushed yet, so the current size is the index it is about to get.
    if (input.PressedThisFrame() || !frame.controls.empty()) lastPress_ = journal_.size();
    journal_.push_back(std::move(frame));
}

void World::JournalControl(const SceneObject& control, std::optional<float> value) {
    // The control is noted by path, not by pointer, because an undo builds the scene's objects
    // anew. Calls made inside a frame are left out, as replaying that frame makes them again.
    if (!inFrame_) pendingControls_.push_back({control.PathFrom(), value});
}

// Records the press that led to something worth undoing, not the frame in which the result showed.
// If frame 40 had the press and frame 55 calls this, 40 is stored, and an undo replays frames 0 to
// 39. A second mark for the same press is refused, so one undo takes back the whole press.
bool World::MarkAction() {
    if (journal_.size() >= static_cast<std::size_t>(JournalLimit)) return false;
    // A press made from outside a frame belongs to the next one.
    const std::size_t press = inFrame_ ? lastPress_ : journal_.size();
    if (!actions_.empty() && actions_.back() == press) return false;
    actions_.push_back(press);
    return true;
}

// Only notes the target; Step does the work at the end of the frame. The replay marks the earlier
// actions again, so repeated undos go back one action at a time.
bool World::RequestUndo() {
    if (actions_.empty()) return false;
    undoTo_ = actions_.back();
    return true;
}

// A call without a value presses a button, and one with a value sets a slider. A path that finds
// no active object is passed over.
void World::PlayControl(const JournalControlCall& call) {
    SceneObject* object = Find(call.path);
    if (!object) return;
    if (!call.value) {
        if (Button* button = object->GetComponent<Button>()) button->Press();
    } else if (Slider* slider = object->GetComponent<Slider>()) {
        slider->SetValue(*call.value);
    }
}

// The scene is loaded again in the state it first was, and its frames up to `toFrame` run again; they are
// journalled anew, and so are their actions.
void World::Undo(std::size_t toFrame) {
    // Taken out first, because LoadSceneNow clears the journal and the replay fills it again.
    std::vector<JournalFrame> frames = std::move(journal_);
    frames.resize(std::min(toFrame, frames.size()));
    const Input live = input;
    // These three must be restored before the scene loads: LoadSceneNow captures them as the new
    // start state, which the next undo relies on, and the scene's Awake callbacks may draw on
    // them.
    input = journalStart_.input;
    random = journalStart_.random;
    time.timeScale = journalStart_.timeScale;
    // With no haptics in place, the replayed frames cannot make the device vibrate again. The
    // object is put back after the loop.
    std::unique_ptr<Haptics> silenced = std::move(haptics);
    resimulating_ = true;
    if (!LoadSceneNow(std::string(activeScene_))) {
        failed_ = true;
        Quit();
    } else {
        for (JournalFrame& frame : frames) {
            input.BeginFrame();
            if (frame.input) input = *frame.input;
            // Copied, not moved: Journal takes the pending list into the new journal, and the loop
            // below still needs the calls. They are played before the frame because they were made
            // between frames the first time.
            pendingControls_ = frame.controls;
            Journal(frame.delta);
            for (const JournalControlCall& call : frame.controls) PlayControl(call);
            RunFrame(frame.delta);
            if (quitRequested_) break;
        }
    }
    resimulating_ = false;
    undoTo_.reset();  // the frames played again asked for none; the player has not asked again yet
    haptics = std::move(silenced);
    // The replay has overwritten the input with recorded states; the player's present one comes
    // back for the next frame.
    input = live;
}

void World::RunStarts() {
    // The size is read anew each round, so components added by a Start are started in this same
    // pass. Components on inactive objects are skipped and looked at again next frame.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ || !c->awakened_ || Dead(*c) || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
}

bool World::Dead(const Component& c) const {
    return c.destroyPending_ || c.owner_->destroyPending_;
}

// Not dead, enabled and on an active object: asked of every component several times a frame.
bool World::Runs(const Component& c) {
    const SceneObject& o = *c.owner_;
    return c.enabled_ && !c.destroyPending_ && o.activeInHierarchy_ && !o.destroyPending_;
}

// --- lifecycle -----------------------------------------------------------------------------------------

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject* o = objects_.back().get();
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    }
    // Must be set before RefreshActive, as activity changes raise callbacks only on a built
    // object.
    o->built_ = true;
    o->RefreshActive(parent ? parent->activeInHierarchy_ : true);
    return o;
}

void World::Register(Component* component) {
    components_.push_back(component);
    // Keeps the existing indexes complete, so Indexed needs to scan the component list only once
    // per key.
    for (auto& index : indexes_)
        if (index->matches(*component)) index->members.push_back(component);
    const SceneObject& owner = component->Owner();
    // On an object still being built, Awake is left to Awaken, when the whole tree exists. On a
    // live object it runs here, before the code that added the component goes on.
    if (owner.built_ && owner.activeInHierarchy_ && !owner.destroyPending_) {
        component->awakened_ = true;
        component->Awake();
        NotifyEnable(*component);
    }
}

void World::Awaken(SceneObject* root) {
    // Marks the whole tree as built before the first callback runs, so an Awake that reaches into
    // a child finds it complete.
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->built_ = true;
        for (SceneObject* c : o->children_) stack.push_back(c);
    }
    root->RefreshActive(root->parent_ ? root->parent_->activeInHierarchy_ : true);
}

void World::ActivationChanged(SceneObject& object, bool nowActive) {
    // Index loop: Awake may add components, which Register handles itself.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (Dead(c)) continue;
        if (nowActive) {
            // Awake runs once, at the first activation, and before OnEnable. The flag is set first
            // so that a callback which toggles the object does not start a second Awake.
            if (!c.awakened_) {
                c.awakened_ = true;
                c.Awake();
            }
            NotifyEnable(c);
        } else {
            NotifyDisable(c);
            // Deactivating an object ends its routines and timed calls for good; activating it
            // again does not bring them back. Disabling just the component, through
            // EnabledChanged, leaves them running.
            if (auto* b = dynamic_cast<Behaviour*>(&c)) {
                StopAllRoutines(*b);
                CancelInvoke(*b, {});
            }
        }
        if (!object.activeInHierarchy_ && nowActive) break;  // a callback deactivated the object again
    }
}

void World::NotifyEnable(Component& c) {
    // enableNotified_ keeps the callbacks in pairs: OnEnable is not raised twice without an
    // OnDisable between, and OnDisable comes only after an OnEnable. It changes before the
    // callback, so a callback that toggles the state again sees the right value.
    if (c.enableNotified_ || !c.enabled_ || Dead(c) || !c.owner_->activeInHierarchy_) return;
    c.enableNotified_ = true;
    c.OnEnable();
}

void World::NotifyDisable(Component& c) {
    if (!c.enableNotified_) return;
    c.enableNotified_ = false;
    c.OnDisable();
}

void World::EnabledChanged(Component& c) {
    // Before Awake a change is only remembered in enabled_; NotifyEnable reads it when the
    // component is first activated.
    if (!c.awakened_) return;
    if (c.enabled_)
        NotifyEnable(c);
    else
        NotifyDisable(c);
}

// --- destruction --------------------------------------------------------------------------------------

void World::Destroy(SceneObject* object, float delaySeconds) {
    if (!object || object->destroyPending_) return;
    if (delaySeconds > 0) {
        // The delay counts in scaled time, so it does not run out while the time scale is 0.
        delayedDestroys_.push_back({object, nullptr, time.time + delaySeconds});
        return;
    }
    MarkDestroyed(*object);
}

void World::Destroy(Component* component, float delaySeconds) {
    if (!component || Dead(*component)) return;
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({nullptr, component, time.time + delaySeconds});
        return;
    }
    component->destroyPending_ = true;
    destroyQueued_ = true;
}

void World::MarkDestroyed(SceneObject& object) {
    object.destroyPending_ = true;
    // The whole subtree is marked because Dead looks only at the component and its own object, not
    // at ancestors.
    for (SceneObject* child : object.children_) MarkDestroyed(*child);
    destroyQueued_ = true;
}

void World::FlushDestroyed() {
    for (DelayedDestroy& d : delayedDestroys_) {
        if (d.due > time.time) continue;
        if (d.object) MarkDestroyed(*d.object);
        if (d.component && !Dead(*d.component)) {
            d.component->destroyPending_ = true;
            destroyQueued_ = true;
        }
        // Marks the entry as handled for the erase below, which also drops entries whose target is
        // already gone.
        d.due = -1;
    }
    std::erase_if(delayedDestroys_,
                  [](const DelayedDestroy& d) { return d.due < 0 || (!d.object && !d.component); });
    if (!destroyQueued_) return;

    // Callbacks may destroy or create further objects; repeat until nothing new is pending.
    std::vector<Component*> finished;
    // The flag is cleared before the scan, so a Destroy made by a callback sets it again and
    // causes another round.
    while (std::exchange(destroyQueued_, false)) {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i];
            if (!Dead(*c) || c->finalized_) continue;
            // Set before the callbacks, so that later rounds pass over this component and its
            // OnDestroy runs only once.
            c->finalized_ = true;
            NotifyDisable(*c);
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                StopAllRoutines(*b);
                CancelInvoke(*b, {});
            }
            if (c->awakened_) c->OnDestroy();
        }
    }
    Compact();
}

// Frees everything whose destruction callbacks have run.
void World::Compact() {
    auto finalized = [](const Component* c) { return c->finalized_; };
    // The plain pointers must go before the components they point to are freed, since these
    // predicates read the components themselves.
    for (auto& index : indexes_) std::erase_if(index->members, finalized);
    std::erase_if(components_, finalized);
    std::erase_if(routines_,
                  [](const std::unique_ptr<RoutineEntry>& e) { return e->stopped || e->finished; });
    for (auto& o : objects_) {
        if (o->destroyPending_) {
            // Only a surviving parent needs its child list corrected; a parent that is pending too
            // is freed together with the child.
            if (o->parent_ && !o->parent_->destroyPending_) std::erase(o->parent_->children_, o.get());
        } else {
            std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->finalized_; });
        }
    }
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->destroyPending_; });
    if (pressedObject_ && pressedObject_->destroyPending_) pressedObject_.Reset();
}

void World::DestroyAll() {
    pendingScene_.reset();
    // OnDestroy may create new objects, so the sweep repeats; the limit of eight keeps callbacks
    // that go on creating from holding up the shutdown forever.
    for (int pass = 0; pass < 8 && !objects_.empty(); ++pass) {
        for (auto& o : objects_) MarkDestroyed(*o);
        delayedDestroys_.clear();
        FlushDestroyed();
    }
    for (auto& e : routines_) StopEntry(*e);
    routines_.clear();
    timedCalls_.clear();
}

// Removes the given objects outright, without OnDisable or OnDestroy. The indexes and the
// component list are cleared first because the objects own the components, and a parent outside
// the set loses its link to them.
void World::Discard(const std::vector<SceneObject*>& built) {
    const std::unordered_set<SceneObject*> gone(built.begin(), built.end());
    auto owned = [&](const Component* c) { return gone.contains(c->owner_); };
    for (auto& index : indexes_) std::erase_if(index->members, owned);
    std::erase_if(components_, owned);
    for (SceneObject* o : built)
        if (o->parent_ && !gone.contains(o->parent_)) std::erase(o->parent_->children_, o);
    std::erase_if(objects_, [&](const std::unique_ptr<SceneObject>& o) { return gone.contains(o.get()); });
}

void World::MarkSurvive(SceneObject* object) {
    // Set on the root, because a scene load checks this flag only on root objects and takes or
    // leaves whole trees.
    if (object) object->Root()->survivesSceneLoad_ = true;
}

// --- creation from data ------------------------------------------------------------------------------------

SceneObject* World::Instantiate(const Resource& source, SceneObject* parent) {
    SceneBuilder builder(*this, source);
    SceneObject* root = builder.BuildTemplate(parent);
    if (!root) {
        LogError(builder.Error());
        return nullptr;
    }
    Awaken(root);
    return root;
}

SceneObject* World::Instantiate(const Resource& source, Vec3 position, Quat rotation, SceneObject* parent) {
    SceneBuilder builder(*this, source);
    SceneObject* root = builder.BuildTemplate(parent);
    if (!root) {
        LogError(builder.Error());
        return nullptr;
    }
    // The placement is given in world space, even under a parent, and is set before Awaken so that
    // Awake and OnEnable already see it.
    root->SetPosition(position);
    root->SetRotation(rotation);
    Awaken(root);
    return root;
}

SceneObject* World::Instantiate(std::string_view resourcePath, SceneObject* parent) {
    const Resource* r = resources.Load(resourcePath);
    if (!r) {
        LogError(resources.LastError());
        return nullptr;
    }
    return Instantiate(*r, parent);
}

void World::LoadScene(std::string_view name) {
    // Only noted here and carried out at the end of the frame, so the calling code can finish on
    // its own objects. A later request in the same frame replaces this one.
    pendingScene_ = std::string(name);
}

bool World::LoadSceneNow(std::string_view name) {
    // Captured before anything is built, because the new scene's callbacks may use up random
    // numbers or change the time scale.
    JournalStart start{input, random, time.timeScale};
    const Resource* scene = resources.LoadScene(name);
    if (!scene) {
        LogError(resources.LastError());
        return false;
    }
    SceneBuilder builder(*this, *scene);
    std::vector<SceneObject*> roots;
    // The new scene is built while the old one still stands, so a missing or faulty scene returns
    // false with the old objects still in place.
    if (!builder.BuildScene(roots)) {
        LogError(builder.Error());
        return false;
    }
    const std::unordered_set<SceneObject*> incoming(roots.begin(), roots.end());
    // The new roots are already in objects_ at this point, so they have to be exempted by name of
    // their pointer, along with the survivors.
    for (auto& o : objects_)
        if (!o->parent_ && !o->survivesSceneLoad_ && !incoming.contains(o.get())) MarkDestroyed(*o);
    delayedDestroys_.clear();  // what was due to go has gone with its scene, survivors' timers are kept below
    FlushDestroyed();
    physics.Restart();
    activeScene_ = std::string(name);
    journalStart_ = std::move(start);
    journal_.clear();
    pendingControls_.clear();
    actions_.clear();
    lastPress_ = 0;
    undoTo_.reset();  // an undo asked for in the frame that left the scene goes with it
    Log("[frame " + std::to_string(time.frameCount) + "] scene '" + activeScene_ + "' loaded");
    // Last, so that Awake and OnEnable find the old scene gone, physics restarted, the journal
    // empty and activeScene_ already naming the new scene.
    for (SceneObject* root : roots) Awaken(root);
    return true;
}

// --- finding
// ------------------------------------------------------------------------------------------------

SceneObject* World::Find(std::string_view nameOrPath) const {
    const std::size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (const auto& o : objects_)
            if (o->activeInHierarchy_ && !o->destroyPending_ && o->name == nameOrPath) return o.get();
        return nullptr;
    }
    const std::string_view rootName = nameOrPath.substr(0, slash);
    for (const auto& o : objects_) {
        // A path starts at a root: "Canvas/Panel/Ok" looks for "Panel/Ok" below each root called
        // "Canvas" until one has it. The root itself is not tested for activity, only the object
        // found.
        if (o->parent_ || o->name != rootName) continue;
        SceneObject* found = o->FindChild(nameOrPath.substr(slash + 1));
        if (found && found->activeInHierarchy_ && !found->destroyPending_) return found;
    }
    return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->tag == tag) found.push_back(o.get());
    return found;
}

std::vector<SceneObject*> World::RootObjects() const {
    std::vector<SceneObject*> roots;
    for (const auto& o : objects_)
        if (!o->parent_ && o->built_ && !o->destroyPending_) roots.push_back(o.get());
    return roots;
}

const std::vector<AudioPlayer*>& World::AudioPlayers() const {
    // One list is refilled by each call, so the returned reference shows new contents after the
    // next call.
    liveAudioPlayers_.clear();
    for (Component* c : Indexed<AudioPlayer>())
        if (!Dead(*c) && c->Owner().ActiveInHierarchy())
            liveAudioPlayers_.push_back(static_cast<AudioPlayer*>(c));
    return liveAudioPlayers_;
}

const std::vector<Component*>& World::Indexed(const void* key, bool (*matches)(const Component&)) const {
    for (const auto& index : indexes_)
        if (index->key == key) return index->members;
    // The first request for a key scans all components; afterwards Register adds to the index and
    // Compact removes from it. Each index is allocated on its own, so a returned reference stays
    // valid when further indexes are added. Dead and inactive components are included, and callers
    // filter them.
    auto& index = *indexes_.emplace_back(std::make_unique<ComponentIndex>(ComponentIndex{key, matches, {}}));
    for (Component* c : components_)
        if (matches(*c)) index.members.push_back(c);
    return index.members;
}

const std::vector<Component*>& World::UIControls() const {
    // Only the address matters: it is the key that tells this index from the others.
    static constexpr char kUIControls = 0;
    return Indexed(&kUIControls, &IsUIControl);
}

Camera* World::MainCamera() const {
    for (Camera* c : FindObjectsOfType<Camera>())
        if (c->IsEnabled() && c->Owner().tag == "MainCamera") return c;
    return nullptr;
}

// --- pointer events over colliders
// --------------------------------------------------------------------------

void World::ProcessPointer() {
    auto send = [this](SceneObject* target, void (Component::*event)()) {
        // Checked anew for each component as well, since an earlier handler may have destroyed or
        // deactivated the target.
        if (!target || target->destroyPending_ || !target->activeInHierarchy_) return;
        for (std::size_t i = 0; i < target->components_.size(); ++i) {
            Component& c = *target->components_[i];
            if (!Dead(c) && c.IsActiveAndEnabled()) (c.*event)();
        }
    };
    if (input.GetMouseButtonDown(0)) {
        pressedObject_.Reset();
        Camera* camera = MainCamera();
        RaycastHit hit;
        if (camera && !input.IsPointerOverUI() &&
            physics.Raycast(camera->ScreenPointToRay(input.MousePosition()), hit, Physics::kNoLimit,
                            {~GetMask({"Ignore Raycast"})})) {
            pressedObject_ = hit.object;
            send(pressedObject_.Get(), &Component::OnPointerDown);
        }
    } else if (input.GetMouseButton(0)) {
        // Drags go to the object that took the press, even when the pointer has since left it. The
        // frame of the press itself sends none.
        send(pressedObject_.Get(), &Component::OnPointerDrag);
    }
    // A separate test rather than another branch, so a press and release within one frame still
    // sends both events.
    if (input.GetMouseButtonUp(0) && pressedObject_) {
        send(pressedObject_.Get(), &Component::OnPointerUp);
        pressedObject_.Reset();
    }
}

// --- animators ---------------------------------------------------------------------------------------------

void World::RunAnimators() {
    const std::vector<Component*>& animators = Indexed<Animator>();
    // Register appends to this same list, so animators added by a Tick lie beyond the count and
    // wait for the next frame.
    const std::size_t count = animators.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto* a = static_cast<Animator*>(animators[i]);
        if (!Dead(*a) && a->IsActiveAndEnabled()) a->Tick(time.deltaTime, time.unscaledDeltaTime);
    }
}

// --- stepwise routines
// -----------------------------------------------------------------------------------------

RoutineId World::StartRoutine(Behaviour& owner, Routine routine, uint64_t parent) {
    // The coroutine frame belongs to the world from here on, so each path that does not keep it
    // has to destroy it.
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    if (Dead(owner) || !owner.Owner().ActiveInHierarchy()) {
        LogError(std::string("cannot start a routine on inactive object '") + owner.Owner().name + "'");
        handle.destroy();
        return {};
    }
    handle.promise().world = this;
    handle.promise().owner = &owner;
    handle.promise().wait = {WaitKind::None, 0, 0, time.frameCount};
    routines_.push_back(std::make_unique<RoutineEntry>());
    // The entry is allocated on its own, so this reference survives the list growing when the
    // routine starts others.
    RoutineEntry& e = *routines_.back();
    e.id = nextRoutineId_++;
    e.parent = parent;
    e.owner = &owner;
    e.handle = handle;
    // The previous routine is restored afterwards because starts nest: a running routine may start
    // another, which then runs at once to its first wait.
    RoutineEntry* previous = std::exchange(runningRoutine_, &e);
    e.running = true;
    handle.resume();
    e.running = false;
    runningRoutine_ = previous;
    const RoutineId id{e.id};
    if (handle.done()) e.finished = true;
    // StopEntry leaves the frame alone while it executes, so a routine that stopped itself is
    // cleaned up here, after it has returned control.
    if (e.stopped || e.finished) {
        handle.destroy();
        e.handle = {};
    }
    return id;
}

bool World::ResumeReady(RoutineEntry& e) {
    const RoutineWait& w = e.handle.promise().wait;
    // Keeps a timed wait from ending in the frame it began: even a wait of 0 seconds lasts until
    // the next frame.
    const bool laterFrame = time.frameCount > w.frame;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return laterFrame;
        case WaitKind::ScaledUntil:
            return laterFrame && time.time >= w.until;
        case WaitKind::RealUntil:
            return laterFrame && time.unscaledTime >= w.until;
        case WaitKind::Child:
            for (const auto& other : routines_)
                if (other->id == w.child) return other->finished || other->stopped;
            // Finished entries are erased at the end of RunRoutines, so a child that is no longer
            // listed has ended.
            return true;
    }
    return true;
}

void World::RunRoutines() {
    // Routines started during the loop are visited too, but the frame check in ResumeReady holds
    // their timed waits back until a later frame. Erasing waits until after the loop, so no entry
    // is skipped.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.finished || e.stopped || !e.handle || !ResumeReady(e)) continue;
        RoutineEntry* previous = std::exchange(runningRoutine_, &e);
        e.running = true;
        e.handle.resume();
        e.running = false;
        runningRoutine_ = previous;
        if (e.handle.done()) e.finished = true;
        if (e.finished || e.stopped) {
            e.handle.destroy();
            e.handle = {};
        }
    }
    std::erase_if(routines_,
                  [](const std::unique_ptr<RoutineEntry>& e) { return e->finished || e->stopped; });
}

// Stops a routine and the routines it awaits. A routine that is executing right now (it stopped
// itself) keeps its frame until it suspends.
void World::StopEntry(RoutineEntry& e) {
    if (e.stopped) return;
    e.stopped = true;
    if (e.handle && !e.running) {
        e.handle.destroy();
        e.handle = {};
    }
    for (const auto& other : routines_)
        if (other->parent == e.id) StopEntry(*other);
}

void World::StopRoutine(Behaviour& owner, RoutineId id) {
    // The owner must match as well, so one behaviour cannot stop another's routine by its id.
    for (const auto& e : routines_)
        if (e->id == id.value && e->owner == &owner) StopEntry(*e);
}

void World::StopAllRoutines(const Behaviour& owner) {
    for (std::size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i]->owner == &owner) StopEntry(*routines_[i]);
}

void Routine::await_suspend(Handle parent) {
    World& world = *parent.promise().world;
    // The awaiting routine is the one running now; its id ties the child to it, so StopEntry can
    // stop both.
    const uint64_t parentId = world.runningRoutine_ ? world.runningRoutine_->id : 0;
    // Set in advance for the case that the child cannot start, for example on an inactive object:
    // the parent then simply goes on in the next frame.
    parent.promise().wait = {WaitKind::NextFrame, 0, 0, world.time.frameCount};
    const RoutineId child = world.StartRoutine(*parent.promise().owner, std::move(*this), parentId);
    if (child) parent.promise().wait = {WaitKind::Child, 0, child.value, world.time.frameCount};
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    const World& world = *h.promise().world;
    // Counts in scaled time, so it stands still at time scale 0, whereas WaitRealSeconds goes on
    // during a pause.
    h.promise().wait = {WaitKind::ScaledUntil, world.time.time + seconds, 0, world.time.frameCount};
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
    const World& world = *h.promise().world;
    h.promise().wait = {WaitKind::RealUntil, world.time.unscaledTime + seconds, 0, world.time.frameCount};
}

// --- timed calls
// ------------------------------------------------------------------------------------------------

void World::Invoke(Behaviour& owner, std::string_view operation, float delay, float repeat) {
    const ClassInfo* info = types.Of(owner);
    const OperationInfo* op = info ? info->FindOperation(operation) : nullptr;
    // The name is looked up when the call is scheduled, so a wrong one is reported here and not
    // when it falls due.
    if (!op || op->arg != ArgKind::None) {
        LogError(std::string("timed call: ") + owner.GetTypeName() + " has no registered operation '" +
                 std::string(operation) + "' without argument");
        return;
    }
    if (Dead(owner)) return;
    // A negative delay counts as 0, and a repeat of 0 means once. A call with delay 0 made in
    // Update still runs this frame, because RunTimedCalls comes after the updates.
    timedCalls_.push_back({&owner, std::string(operation), info, op, time.time + std::max(delay, 0.0f),
                           std::max(repeat, 0.0f), nextCallSeq_++, false});
}

void World::RunTimedCalls() {
    const uint64_t seqLimit = nextCallSeq_;  // calls scheduled by these calls wait for the next frame
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < timedCalls_.size(); ++i)
        if (!timedCalls_[i].cancelled && timedCalls_[i].due <= time.time && timedCalls_[i].seq < seqLimit)
            due.push_back(i);
    // Calls run in order of due time, and in the order they were scheduled when the times are
    // equal.
    std::sort(due.begin(), due.end(), [this](std::size_t a, std::size_t b) {
        const TimedCall &x = timedCalls_[a], &y = timedCalls_[b];
        return x.due != y.due ? x.due < y.due : x.seq < y.seq;
    });
    // A repeating call fires as often as its period fits into the frame's scaled time (time scale 10).
    constexpr int kMaxRepeatsPerFrame = 1000;
    for (std::size_t index : due) {
        for (int n = 0; n < kMaxRepeatsPerFrame; ++n) {
            // Fetched again on each round, because the operation may schedule calls and so move
            // the list's storage.
            TimedCall& call = timedCalls_[index];
            Behaviour* owner = call.owner.Get();
            if (call.cancelled || !owner || Dead(*owner) || call.due > time.time) break;
            // Updated before the operation runs, so it can cancel its own repetition. Due at 1.0
            // with a period of 0.25 and the clock at 1.6, a call fires for 1.0, 1.25 and 1.5 and
            // is left due at 1.75.
            if (call.repeat > 0)
                call.due += call.repeat;
            else
                call.cancelled = true;
            const OperationInfo* op = call.operation;
            op->call(call.classInfo->self(*owner), Arg{});
            if (timedCalls_[index].repeat <= 0) break;
        }
    }
    std::erase_if(timedCalls_, [](const TimedCall& c) { return c.cancelled || !c.owner; });
}

void World::CancelInvoke(const Behaviour& owner, std::string_view operation) {
    for (TimedCall& c : timedCalls_)
        if (c.owner == &owner && (operation.empty() || c.name == operation)) c.cancelled = true;
}

bool World::IsInvoking(const Behaviour& owner, std::string_view operation) const {
    for (const TimedCall& c : timedCalls_)
        if (!c.cancelled && c.owner == &owner && (operation.empty() || c.name == operation)) return true;
    return false;
}

}  // namespace stepstone

namespace stepstone {
int64_t CurrentFrame(Routine::Handle h) noexcept {
    // Valid only after StartRoutine has set the promise's world, which it does before the first
    // resume.
    return h.promise().world->time.frameCount;
}
}  // namespace stepstone
