/*
 * Plays the states of an AnimatorController on a scene object: it samples the current clip, writes
 * the values to objects and component fields, fires clip events and follows transitions. What one
 * instance keeps lives in Playback, which EnsureLoaded fills on demand. Play only selects a state
 * and marks it pending; the next Tick shows it through Enter, later ticks move on through Advance,
 * and an uninterrupted tick ends with TakeTransition. Events and activation changes run game code
 * in between, so the steps compare Playback::serial and stop when it has changed.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace stepstone {

using namespace animation;

namespace {

using json_access::Describe;
using json_access::ReadFloat;

// --- what one animator binds and keeps while playing --------------------------------------------

struct ChannelBinding {
    // Looked up again for each pose; an empty reference makes ApplyPose skip the channel.
    Ref<Component> component;
    std::function<void*(Component&)> self;
    std::function<bool(void*, std::string_view, float)> animate;
};

struct TargetBinding {
    Ref<SceneObject> object;
    std::vector<ChannelBinding> channels;  // by channel of the clip's target; used by component fields
    // The angles last written; reused while nobody else turned the object, since reading angles back from
    // the rotation folds them (x past 90 comes back as 180 - x with y and z flipped).
    bool turned = false;
    Quat writtenRotation;
    Vec3 writtenEuler;
};

struct StateBinding {
    bool bound = false;
    std::vector<TargetBinding> targets;
};

// One slot serves each parameter type: floats use f, while bools and triggers share b. A trigger
// is a bool that the transition it causes clears again.
struct ParamValue {
    float f = 0;
    bool b = false;
};

// Maps state time to clip time. For a 2 s clip, time 5 gives 1 when looping and 2 when not; time
// -0.5, reached by playing backwards, gives 1.5 when looping, because floor rounds down, and 0
// otherwise.
float SampleTime(const StateDef& state, double time) {
    const double length = state.clip ? state.clip->length : 0;
    if (length <= 0) return 0;
    if (state.loop) return static_cast<float>(time - std::floor(time / length) * length);
    return static_cast<float>(std::clamp(time, 0.0, length));
}

}  // namespace

struct Animator::Playback {
    std::shared_ptr<const AnimatorController> controller;
    bool attempted = false;
    std::string loadedFor;  // the controller path the data above belongs to
    std::vector<ParamValue> values;
    int state = -1;
    double time = 0;  // clip seconds since the state was entered, not wrapped by loops
    // The state is chosen but not shown yet: the next Tick calls Enter instead of advancing, so
    // the pose and the events at the exact entry time are not skipped.
    bool entryPending = false;
    // Changes with every jump, reload or reset, so a tick notices when game code called from an event or an
    // activation change moved the animator elsewhere, and stops working on the old state.
    uint64_t serial = 0;
    std::vector<StateBinding> bindings;  // by state
    std::set<std::string> reported;      // problems logged once
};

Animator::Animator() : playback_(std::make_unique<Playback>()) {}
Animator::~Animator() = default;

void Animator::Reflect(ClassBuilder<Animator>& c) {
    c.Field("controller", &Animator::controller);
    c.Field("unscaledTime", &Animator::unscaledTime);
    c.Field("speed", &Animator::speed);
    c.Operation("SetTrigger", &Animator::SetTrigger);
    c.Operation("Play", [](Animator& a, std::string_view state) { a.Play(state); });
}

void Animator::Report(const std::string& key, const std::string& message) const {
    // Problems are keyed, so one met every frame is logged once. The keys outlast a change of
    // controller.
    if (!playback_->reported.insert(key).second) return;
    GetWorld().LogError("Animator on '" + Owner().name + "': " + message);
}

// --- loading ----------------------------------------------------------------------------------------

void Animator::Awake() {
    EnsureLoaded();
}

// Const so that getters can load on demand; the data changes behind the playback_ pointer. The
// controller field is compared with the path last loaded, so a new path takes effect at the next
// call that comes through here, and the old state, parameters and bindings are dropped.
bool Animator::EnsureLoaded() const {
    Playback& p = *playback_;
    // A failed load is remembered too, so a missing file is not read again every frame, only after
    // the path changes.
    if (p.attempted && p.loadedFor == controller) return p.controller != nullptr;
    p.attempted = true;
    p.loadedFor = controller;
    p.controller.reset();
    p.bindings.clear();
    p.values.clear();
    p.state = -1;
    // Raised even if the load then fails, so a tick in progress notices that its state is gone.
    ++p.serial;
    if (controller.empty()) return false;

    World& world = GetWorld();
    const Resource* file = world.resources.Load(controller);
    if (!file) {
        Report("load " + controller, "controller '" + controller + "': " + world.resources.LastError());
        return false;
    }
    std::string error;
    p.controller = ReadController(world.resources, world.types, *file, &error);
    if (!p.controller) {
        Report("load " + controller, error);
        return false;
    }
    // One slot per state under the same index, filled by Bind when the state is first posed.
    p.bindings.assign(p.controller->states.size(), StateBinding{});
    Restart(p);
    return true;
}

bool Animator::HasController() const {
    return EnsureLoaded();
}

// Needs a loaded controller. Parameters and state return to their defaults, while the bindings
// stay, as the states they belong to are the same.
void Animator::Restart(Playback& p) {
    const AnimatorController& c = *p.controller;
    p.values.assign(c.parameters.size(), ParamValue{});
    for (std::size_t i = 0; i < c.parameters.size(); ++i)
        p.values[i] = {c.parameters[i].defaultFloat, c.parameters[i].defaultBool};
    p.state = c.defaultState;
    p.time = 0;
    p.entryPending = true;
    ++p.serial;
}

void Animator::OnDisable() {
    // Disabling rewinds the animator, so enabling it starts afresh, and the raised serial ends a
    // tick whose event caused this. The pointer is tested instead of calling EnsureLoaded, so that
    // switching off loads nothing.
    if (playback_->controller) Restart(*playback_);
}

// --- parameters -------------------------------------------------------------------------------------

int Animator::FindParameter(std::string_view name, std::string_view types) const {
    const Playback& p = *playback_;
    if (!EnsureLoaded()) {
        Report("no controller", "parameter '" + std::string(name) + "' used without a controller");
        return -1;
    }
    // The types text is both the filter and the wording of the error: the parameter's type name is
    // searched for inside it, so 'bool or trigger' accepts either kind. On -1 the setters do
    // nothing and the getters return 0 or false.
    auto it = p.controller->parameterIndex.find(name);
    if (it != p.controller->parameterIndex.end() &&
        types.find(ParamTypeName(p.controller->parameters[static_cast<std::size_t>(it->second)].type)) !=
            std::string_view::npos)
        return it->second;
    Report("parameter " + std::string(name) + " " + std::string(types),
           p.controller->file + " has no " + std::string(types) + " parameter '" + std::string(name) + "'");
    return -1;
}

void Animator::SetFloat(std::string_view name, float v) {
    if (int i = FindParameter(name, "float"); i >= 0) playback_->values[static_cast<std::size_t>(i)].f = v;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = FindParameter(name, "float");
    return i >= 0 ? playback_->values[static_cast<std::size_t>(i)].f : 0;
}

void Animator::SetBool(std::string_view name, bool v) {
    if (int i = FindParameter(name, "bool"); i >= 0) playback_->values[static_cast<std::size_t>(i)].b = v;
}

bool Animator::GetBool(std::string_view name) const {
    // Triggers can be read as well: true means the trigger is set and still waiting for a
    // transition.
    const int i = FindParameter(name, "bool or trigger");
    return i >= 0 && playback_->values[static_cast<std::size_t>(i)].b;
}

// The trigger stays set over any number of ticks until a transition uses it, ResetTrigger clears
// it or the animator restarts.
void Animator::SetTrigger(std::string_view name) {
    if (int i = FindParameter(name, "trigger"); i >= 0)
        playback_->values[static_cast<std::size_t>(i)].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (int i = FindParameter(name, "trigger"); i >= 0)
        playback_->values[static_cast<std::size_t>(i)].b = false;
}

// --- states -----------------------------------------------------------------------------------------

void Animator::Play(std::string_view state, float normalizedTime) {
    if (!EnsureLoaded()) {
        Report("no controller", "Play('" + std::string(state) + "') without a controller");
        return;
    }
    Playback& p = *playback_;
    auto it = p.controller->stateIndex.find(state);
    if (it == p.controller->stateIndex.end()) {
        Report("state " + std::string(state),
               p.controller->file + " has no state '" + std::string(state) + "'");
        return;
    }
    const StateDef& s = p.controller->states[static_cast<std::size_t>(it->second)];
    p.state = it->second;
    // The start is given as a share of the clip: 0.5 of a 2 s clip begins at 1 s.
    p.time = s.clip ? static_cast<double>(normalizedTime) * s.clip->length : 0;
    // The scene is not touched here, which lets an event call Play: the raised serial ends the
    // running tick, and the next one enters the new state. Playing the current state restarts it.
    p.entryPending = true;
    ++p.serial;
}

std::string Animator::CurrentStateName() const {
    EnsureLoaded();
    const Playback& p = *playback_;
    return p.controller && p.state >= 0 ? p.controller->states[static_cast<std::size_t>(p.state)].name : "";
}

float Animator::CurrentStateLength() const {
    EnsureLoaded();
    const Playback& p = *playback_;
    if (!p.controller || p.state < 0) return 0;
    const StateDef& s = p.controller->states[static_cast<std::size_t>(p.state)];
    const float length = s.clip ? s.clip->length : 0;
    // The sign is dropped because playing backwards takes just as long: a 3 s clip at speed -1.5
    // lasts 2 s. At speed 0 the plain clip length is returned, which avoids dividing by zero.
    const float rate = std::fabs(speed * s.speed);
    return rate != 0 ? length / rate : length;
}

float Animator::NormalizedTime() const {
    EnsureLoaded();
    const Playback& p = *playback_;
    if (!p.controller || p.state < 0) return 0;
    const StateDef& s = p.controller->states[static_cast<std::size_t>(p.state)];
    const double length = s.clip ? s.clip->length : 0;
    // Loops are not wrapped: 5 s into a 2 s clip gives 2.5. A state without length counts as
    // finished, so an exit time of up to 1 is met at once.
    return length > 0 ? static_cast<float>(p.time / length) : 1;
}

// --- playback ---------------------------------------------------------------------------------------

void Animator::Tick(float scaledDelta, float unscaledDelta) {
    if (!EnsureLoaded() || Owner().IsDestroyPending()) return;
    // Held for the whole tick: an event may load another controller while this one's clips are in use.
    const std::shared_ptr<const AnimatorController> held = playback_->controller;
    Playback& p = *playback_;
    // A pending state ignores this tick's delta, so it is first seen at its entry time and not a
    // frame later.
    if (p.entryPending) {
        if (!Enter()) return;
    } else {
        const StateDef& s = held->states[static_cast<std::size_t>(p.state)];
        // Both speeds multiply, so a negative product plays the clip backwards.
        const double delta =
            static_cast<double>(unscaledTime ? unscaledDelta : scaledDelta) * speed * s.speed;
        if (!Advance(delta)) return;
    }
    TakeTransition();
}

// Shows the state at its current time and fires the events at exactly that time. False when the tick should
// stop (an event or activation change moved the animator, or disabled it).
bool Animator::Enter() {
    Playback& p = *playback_;
    // Cleared before any game code runs: a Play called from an event sets it again, and clearing
    // it afterwards would lose that request.
    p.entryPending = false;
    const uint64_t serial = ++p.serial;
    const int index = p.state;
    const StateDef& s = p.controller->states[static_cast<std::size_t>(index)];
    const std::shared_ptr<const AnimClip> clip = s.clip;
    if (!clip) return true;
    const float t = SampleTime(s, p.time);
    ApplyPose(index, t);
    if (serial != p.serial || !IsActiveAndEnabled()) return false;
    // Advance leaves out the time it starts from, so an event lying exactly at the entry time has
    // to fire here, and it does not fire a second time on the next tick.
    for (std::size_t i = 0; i < clip->events.size(); ++i)
        if (clip->events[i].time == t && !FireEvent(index, i, serial)) return false;
    return true;
}

bool Animator::Advance(double delta) {
    Playback& p = *playback_;
    const uint64_t serial = p.serial;
    const int index = p.state;
    const StateDef& s = p.controller->states[static_cast<std::size_t>(index)];
    const std::shared_ptr<const AnimClip> clip = s.clip;
    const double from = p.time;
    const double to = p.time + delta;
    // Stored before the pose and the events, so the code they run reads the new time and a Play
    // among them is not overwritten afterwards.
    p.time = to;
    if (!clip) return true;
    ApplyPose(index, SampleTime(s, to));
    if (serial != p.serial || !IsActiveAndEnabled()) return false;

    const double length = clip->length;
    const std::vector<ClipEvent>& events = clip->events;
    if (length <= 0 || events.empty() || from == to) return true;
    // Fires every event met on the way from `from` to `to` (exclusive of where playback already was), in the
    // order playback meets them, once per loop.
    auto crosses = [&](double at) { return to > from ? from < at && at <= to : to <= at && at < from; };
    const bool forward = to > from;
    long long firstLoop = 0, lastLoop = 0;
    // Loops are counted in clip lengths from time 0, so an event at 0.5 s of a 2 s clip lies at
    // 0.5, 2.5, 4.5 and so on. A step from 1.8 to 2.6 searches loops 0 and 1 and fires the one at
    // 2.5. Without looping, loop 0 alone is searched.
    if (s.loop) {
        firstLoop = static_cast<long long>(std::floor(from / length));
        lastLoop = static_cast<long long>(std::floor(to / length));
        // A huge step over a tiny clip fires the events of its last loops only.
        constexpr long long kMaxLoops = 1000;
        if (forward)
            firstLoop = std::max(firstLoop, lastLoop - kMaxLoops);
        else
            firstLoop = std::min(firstLoop, lastLoop + kMaxLoops);
    }
    const long long step = forward ? 1 : -1;
    for (long long loop = firstLoop;; loop += step) {
        for (std::size_t n = 0; n < events.size(); ++n) {
            // Playing backwards takes the events from the end. The order of firing within a loop
            // relies on the clip's events being sorted by time.
            const std::size_t i = forward ? n : events.size() - 1 - n;
            if (crosses(static_cast<double>(loop) * length + events[i].time) && !FireEvent(index, i, serial))
                return false;
        }
        // Tested after the search, so the last loop is covered too, whichever way the count runs.
        if (loop == lastLoop) break;
    }
    return true;
}

// Calls the named operation on each of the owner's components that has it, reading the argument
// anew for the type each one expects. An argument that does not fit is reported for that component
// and the others still get the event. The serial is compared after the loop, so a component that
// changes the state does not keep the event from the rest.
bool Animator::FireEvent(int stateIndex, std::size_t eventIndex, uint64_t serial) {
    Playback& p = *playback_;
    const StateDef& s = p.controller->states[static_cast<std::size_t>(stateIndex)];
    const std::shared_ptr<const AnimClip> clip = s.clip;
    const std::string stateName = s.name;
    const ClipEvent& e = clip->events[eventIndex];
    const std::string key = "event " + stateName + " " + std::to_string(eventIndex);
    World& world = GetWorld();
    SceneObject& owner = Owner();
    bool reached = false;
    // By index: a called operation may add components.
    for (std::size_t c = 0; c < owner.Components().size(); ++c) {
        Component& component = *owner.Components()[c];
        const ClassInfo* info = world.types.Of(component);
        const OperationInfo* op = info ? info->FindOperation(e.call) : nullptr;
        if (!op) continue;
        reached = true;
        ReadContext ctx(clip->source, world.resources, world.types);
        Arg arg;
        if (!ReadArg(e.arg, op->arg, arg, ctx)) {
            Report(key + " " + info->name, "event '" + e.call + "' of state '" + stateName +
                                               "' does not fit " + info->name + "." + e.call + ": " +
                                               ctx.error);
            continue;
        }
        op->call(info->self(component), arg);
    }
    if (!reached)
        Report(key, "event '" + e.call + "' at " + Number(e.time) + " s of state '" + stateName +
                        "' reaches no component: nothing on '" + owner.name + "' has that operation");
    return serial == playback_->serial && IsActiveAndEnabled();
}

void Animator::TakeTransition() {
    Playback& p = *playback_;
    const AnimatorController& c = *p.controller;
    const float normalized = NormalizedTime();
    auto holds = [&](const TransitionDef& t) {
        // A transition from any state into the one already playing must wait on a trigger; with a
        // lasting condition, such as a bool that stays true, it would restart the state on every
        // tick.
        if (t.from == kAnyState ? (t.to == p.state && !t.waitsOnTrigger) : t.from != p.state) return false;
        // The time is not wrapped, so an exit time of 0.75 holds from there on, also at 1.2 in the
        // second loop.
        if (t.exitTime && normalized < *t.exitTime) return false;
        // All conditions must hold; a transition without any depends on its exit time alone.
        for (const ConditionDef& cond : t.conditions) {
            const ParamValue& v = p.values[static_cast<std::size_t>(cond.parameter)];
            switch (cond.test) {
                case ConditionTest::Trigger:
                case ConditionTest::IsTrue:
                    if (!v.b) return false;
                    break;
                case ConditionTest::IsFalse:
                    if (v.b) return false;
                    break;
                // Greater and Less are both strict, so a value equal to the threshold passes
                // neither.
                case ConditionTest::Greater:
                    if (!(v.f > cond.threshold)) return false;
                    break;
                case ConditionTest::Less:
                    if (!(v.f < cond.threshold)) return false;
                    break;
            }
        }
        return true;
    };
    // At most one transition is taken per tick, and the order in the controller decides when
    // several hold.
    auto taken = std::find_if(c.transitions.begin(), c.transitions.end(), holds);
    if (taken == c.transitions.end()) return;
    // Only the triggers of the transition taken are used up; those of others stay set. They are
    // cleared before Enter, so a trigger set again by an event of the new state is kept.
    for (const ConditionDef& cond : taken->conditions)
        if (cond.test == ConditionTest::Trigger) p.values[static_cast<std::size_t>(cond.parameter)].b = false;
    p.state = taken->to;
    p.time = 0;
    // Entered within the same tick, so the new state's first pose replaces the old one at once. It
    // starts at 0; time played past the exit point is not carried over.
    Enter();
}

// --- driving properties -----------------------------------------------------------------------------

void Animator::Bind(int stateIndex) {
    Playback& p = *playback_;
    StateBinding& b = p.bindings[static_cast<std::size_t>(stateIndex)];
    if (b.bound) return;
    // Set before the search, so missing objects are not looked for on every pose. An object added
    // later is therefore not found until a controller is loaded again.
    b.bound = true;
    const StateDef& s = p.controller->states[static_cast<std::size_t>(stateIndex)];
    if (!s.clip) return;
    const World& world = GetWorld();
    SceneObject& owner = Owner();
    // Targets and channels keep the clip's order and count, so one index serves both in ApplyPose.
    // Whatever is not found leaves an empty slot instead of shifting the others.
    b.targets.resize(s.clip->targets.size());
    for (std::size_t i = 0; i < s.clip->targets.size(); ++i) {
        const TargetCurves& curves = s.clip->targets[i];
        TargetBinding& target = b.targets[i];
        SceneObject* object = curves.path.empty() ? &owner : owner.FindChild(curves.path);
        if (!object) {
            Report("target " + curves.path, p.controller->file + ": state '" + s.name + "': no object '" +
                                                curves.path + "' under '" + owner.name +
                                                "'; its curves are skipped");
            continue;
        }
        target.object = object;
        target.channels.resize(curves.channels.size());
        for (std::size_t j = 0; j < curves.channels.size(); ++j) {
            const AnimCurve& channel = curves.channels[j];
            // Position, scale, angles and the active flag are written straight to the object, so
            // component fields are the ones that need a binding.
            if (channel.kind != PropertyKind::Field) continue;
            Component* component = object->GetComponent(channel.typeName);
            const ClassInfo* info = world.types.Find(channel.typeName);
            const FieldInfo* field = info ? info->FindField(channel.fieldName) : nullptr;
            if (!component || !field || !field->animate) {
                Report("target " + curves.path + " " + channel.typeName,
                       p.controller->file + ": state '" + s.name + "': '" +
                           (curves.path.empty() ? owner.name : curves.path) + "' has no " + channel.typeName +
                           "; '" + channel.property + "' is skipped");
                continue;
            }
            target.channels[j] = {component, info->self, field->animate};
        }
    }
}

void Animator::ApplyPose(int stateIndex, float clipTime) {
    Bind(stateIndex);
    Playback& p = *playback_;
    const uint64_t serial = p.serial;
    const std::shared_ptr<const AnimClip> clip =
        p.controller->states[static_cast<std::size_t>(stateIndex)].clip;
    StateBinding& b = p.bindings[static_cast<std::size_t>(stateIndex)];
    for (std::size_t i = 0; i < clip->targets.size(); ++i) {
        const TargetCurves& curves = clip->targets[i];
        TargetBinding& target = b.targets[i];
        SceneObject* object = target.object.Get();
        if (!object) continue;
        bool turning = false;
        Vec3 euler;
        for (std::size_t j = 0; j < curves.channels.size(); ++j) {
            const AnimCurve& channel = curves.channels[j];
            const float v = channel.curve.Evaluate(clipTime);
            switch (channel.kind) {
                case PropertyKind::Position: {
                    // Just the channel's own axis is replaced, so an axis without a curve keeps
                    // what other code gave it.
                    Vec3 position = object->localPosition;
                    position[channel.axis] = v;
                    object->SetLocalPosition(position);
                    break;
                }
                case PropertyKind::Scale: {
                    Vec3 scale = object->localScale;
                    scale[channel.axis] = v;
                    object->SetLocalScale(scale);
                    break;
                }
                case PropertyKind::Euler:
                    // The angles are gathered here and written as one rotation after the channels,
                    // so the curves for x, y and z do not each pass through a conversion. If other
                    // code has turned the object since, its angles are read afresh.
                    if (!turning) {
                        const bool untouched =
                            target.turned && object->localRotation == target.writtenRotation;
                        euler = untouched ? target.writtenEuler : object->LocalEulerAngles();
                        turning = true;
                    }
                    euler[channel.axis] = v;
                    break;
                case PropertyKind::Active:
                    // A value between off and on counts as active above one half; 0.5 itself is
                    // off.
                    object->SetActive(v > 0.5f);
                    // Activation callbacks run game code, which may have moved or reloaded this animator.
                    if (serial != p.serial) return;
                    break;
                case PropertyKind::Field: {
                    ChannelBinding& field = target.channels[j];
                    Component* component = field.component.Get();
                    if (component && !field.animate(field.self(*component), channel.channel, v)) {
                        Report("channel " + curves.path + " " + channel.property,
                               "'" + channel.property + "' cannot be animated on '" + curves.path +
                                   "'; skipped");
                        // Emptying the reference switches the channel off: later poses find no
                        // component and pass over it.
                        field.component.Reset();
                    }
                    break;
                }
            }
        }
        if (turning) {
            object->SetLocalEulerAngles(euler);
            target.turned = true;
            // Taken from the object after the write, so that the next pose compares against the
            // rotation it really holds.
            target.writtenRotation = object->localRotation;
            target.writtenEuler = euler;
        }
    }
}

}  // namespace stepstone
