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

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace stepstone {

namespace {

using json_access::Describe;
using json_access::ReadFloat;

// --- the controller as read from data (shared, never changed after loading) ----------------------

enum class ParamType { Float, Bool, Trigger };

const char* ParamTypeName(ParamType type) {
    switch (type) {
        case ParamType::Float: return "float";
        case ParamType::Bool: return "bool";
        case ParamType::Trigger: return "trigger";
    }
    return "?";
}

struct ParamDef {
    std::string name;
    ParamType type = ParamType::Float;
    float defaultFloat = 0;
    bool defaultBool = false;
};

enum class PropertyKind { Position, Euler, Scale, Active, Field };

struct AnimCurve {
    std::string property;  // as written, for messages
    PropertyKind kind = PropertyKind::Position;
    int axis = 0;
    std::string typeName, fieldName, channel;  // component fields only
    Curve curve;
};

// Curves are grouped by object so that the Euler angles of one object are written together.
struct TargetCurves {
    std::string path;
    std::vector<AnimCurve> channels;
};

struct ClipEvent {
    float time = 0;
    std::string call;
    Json arg;  // null when the operation takes none
};

struct AnimClip {
    std::string source;  // file the clip was read from, for messages
    float length = 0;
    std::vector<TargetCurves> targets;
    std::vector<ClipEvent> events;  // by time
};

struct StateDef {
    std::string name;
    std::shared_ptr<const AnimClip> clip;
    bool loop = false;
    float speed = 1;
};

constexpr int kAnyState = -1;

enum class ConditionTest { Trigger, IsTrue, IsFalse, Greater, Less };

struct ConditionDef {
    int parameter = 0;
    ConditionTest test = ConditionTest::Trigger;
    float threshold = 0;
};

struct TransitionDef {
    int from = kAnyState;
    int to = 0;
    std::vector<ConditionDef> conditions;
    std::optional<float> exitTime;
    bool waitsOnTrigger = false;
};

struct AnimatorController {
    std::string file;
    std::vector<ParamDef> parameters;
    std::map<std::string, int, std::less<>> parameterIndex;
    std::vector<StateDef> states;
    std::map<std::string, int, std::less<>> stateIndex;
    int defaultState = 0;
    std::vector<TransitionDef> transitions;  // "any" transitions first, each group in file order
};

std::string Join(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text.empty() ? "none" : text;
}

// Shortest text that reads back as the same float: 0.3 rather than 0.30000001192092896.
std::string Number(float v) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}

// Channels a field type accepts, for the field types animation knows; nullopt for others (checked when bound).
std::optional<std::vector<std::string>> ChannelsOf(const std::string& typeName) {
    using Names = std::vector<std::string>;
    if (typeName == FieldTraits<float>::TypeName() || typeName == FieldTraits<int>::TypeName() ||
        typeName == FieldTraits<bool>::TypeName())
        return Names{""};
    if (typeName == FieldTraits<Vec2>::TypeName()) return Names{"x", "y"};
    if (typeName == FieldTraits<Vec3>::TypeName()) return Names{"x", "y", "z"};
    if (typeName == FieldTraits<Color>::TypeName()) return Names{"r", "g", "b", "a"};
    return std::nullopt;
}

class ControllerReader {
public:
    ControllerReader(Resources& resources, const TypeRegistry& types) : resources_(resources), types_(types) {}

    std::shared_ptr<const AnimatorController> Read(const Resource& file) {
        auto c = std::make_shared<AnimatorController>();
        c->file = file.displayName;
        return ReadController(*file.json, *c) ? c : nullptr;
    }
    const std::string& Error() const { return error_; }

private:
    bool Fail(const std::string& at, const std::string& message) {
        if (error_.empty()) error_ = at + ": " + message;
        return false;
    }

    bool CheckKeys(const Json& j, const std::string& at, std::initializer_list<const char*> keys, const char* what) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
                std::vector<std::string> names(keys.begin(), keys.end());
                return Fail(at, "unknown key '" + it.key() + "' (" + what + " has " + Join(names) + ")");
            }
        return true;
    }

    bool ReadController(const Json& j, AnimatorController& c) {
        const std::string& at = c.file;
        if (!j.is_object()) return Fail(at, "expected a controller {\"parameters\", \"states\", ...}, got " + Describe(j));
        if (!CheckKeys(j, at, {"parameters", "defaultState", "states", "transitions"}, "a controller")) return false;
        if (auto it = j.find("parameters"); it != j.end() && !ReadParameters(*it, at + ": 'parameters'", c))
            return false;

        auto states = j.find("states");
        if (states == j.end() || !states->is_object() || states->empty())
            return Fail(at, "'states': expected an object of state name: {\"clip\", \"loop\", \"speed\"}");
        for (auto it = states->begin(); it != states->end(); ++it) {
            if (it.key().empty() || it.key() == "any")
                return Fail(at, "'states': '" + it.key() + "' cannot name a state");
            c.stateIndex[it.key()] = static_cast<int>(c.states.size());
            c.states.push_back({it.key(), nullptr, false, 1});
        }
        for (auto it = states->begin(); it != states->end(); ++it)
            if (!ReadState(*it, at + ": state '" + it.key() + "'", c.states[c.stateIndex[it.key()]])) return false;

        if (auto it = j.find("defaultState"); it != j.end()) {
            if (!it->is_string()) return Fail(at, "'defaultState': expected a state name, got " + Describe(*it));
            int index = 0;
            if (!FindState(it->get<std::string>(), at + ": 'defaultState'", c, index)) return false;
            c.defaultState = index;
        } else if (c.states.size() > 1) {
            return Fail(at, "'defaultState': missing; name the state playback starts in");
        }

        if (auto it = j.find("transitions"); it != j.end()) {
            if (!it->is_array()) return Fail(at, "'transitions': expected a list, got " + Describe(*it));
            for (std::size_t i = 0; i < it->size(); ++i)
                if (!ReadTransition((*it)[i], at + ": transitions[" + std::to_string(i) + "]", c)) return false;
            std::stable_partition(c.transitions.begin(), c.transitions.end(),
                                  [](const TransitionDef& t) { return t.from == kAnyState; });
        }
        return true;
    }

    bool ReadParameters(const Json& j, const std::string& at, AnimatorController& c) {
        if (!j.is_object()) return Fail(at, "expected an object of name: type, got " + Describe(j));
        for (auto it = j.begin(); it != j.end(); ++it) {
            ParamDef p;
            p.name = it.key();
            const Json& v = *it;
            const std::string type = v.is_string() ? v.get<std::string>() : std::string();
            if (type == "bool") {
                p.type = ParamType::Bool;
            } else if (type == "float") {
                p.type = ParamType::Float;
            } else if (type == "trigger") {
                p.type = ParamType::Trigger;
            } else if (v.is_boolean()) {
                p.type = ParamType::Bool;
                p.defaultBool = v.get<bool>();
            } else if (ReadFloat(v, p.defaultFloat)) {
                p.type = ParamType::Float;
            } else {
                return Fail(at + ": '" + p.name + "'",
                            "expected \"bool\", \"float\", \"trigger\" or a default value (true, false or a number), "
                            "got " + Describe(v));
            }
            c.parameterIndex[p.name] = static_cast<int>(c.parameters.size());
            c.parameters.push_back(std::move(p));
        }
        return true;
    }

    bool FindState(const std::string& name, const std::string& at, const AnimatorController& c, int& index) {
        auto it = c.stateIndex.find(name);
        if (it == c.stateIndex.end()) {
            std::vector<std::string> names;
            for (const StateDef& s : c.states) names.push_back(s.name);
            return Fail(at, "unknown state '" + name + "' (states: " + Join(names) + ")");
        }
        index = it->second;
        return true;
    }

    bool ReadState(const Json& j, const std::string& at, StateDef& state) {
        if (!j.is_object()) return Fail(at, "expected {\"clip\", \"loop\", \"speed\"}, got " + Describe(j));
        if (!CheckKeys(j, at, {"clip", "loop", "speed"}, "a state")) return false;
        if (auto it = j.find("loop"); it != j.end()) {
            if (!it->is_boolean()) return Fail(at + ": 'loop'", "expected true or false, got " + Describe(*it));
            state.loop = it->get<bool>();
        }
        if (auto it = j.find("speed"); it != j.end() && !ReadFloat(*it, state.speed))
            return Fail(at + ": 'speed'", "expected a number, got " + Describe(*it));
        if (auto it = j.find("clip"); it != j.end()) {
            if (it->is_string()) {
                state.clip = ReadClipFile(it->get<std::string>(), at + ": 'clip'");
            } else {
                auto clip = std::make_shared<AnimClip>();
                clip->source = at;
                if (ReadClip(*it, at + ": clip", *clip)) state.clip = std::move(clip);
            }
            if (!state.clip) return false;
        }
        return true;
    }

    // A clip file used by several states is read once.
    std::shared_ptr<const AnimClip> ReadClipFile(const std::string& path, const std::string& at) {
        if (auto it = clipFiles_.find(path); it != clipFiles_.end()) return it->second;
        const Resource* file = resources_.Load(path);
        if (!file) return Fail(at, resources_.LastError()), nullptr;
        auto clip = std::make_shared<AnimClip>();
        clip->source = file->displayName;
        if (!ReadClip(*file->json, at + ": " + file->displayName, *clip)) return nullptr;
        return clipFiles_[path] = std::move(clip);
    }

    bool ReadClip(const Json& j, const std::string& at, AnimClip& clip) {
        if (!j.is_object()) return Fail(at, "expected a clip {\"length\", \"curves\", \"events\"}, got " + Describe(j));
        if (!CheckKeys(j, at, {"length", "curves", "events"}, "a clip")) return false;
        float end = 0;
        if (auto it = j.find("curves"); it != j.end()) {
            if (!it->is_array()) return Fail(at + ": 'curves'", "expected a list, got " + Describe(*it));
            for (std::size_t i = 0; i < it->size(); ++i)
                if (!ReadCurve((*it)[i], at + ": curves[" + std::to_string(i) + "]", clip, end)) return false;
        }
        if (auto it = j.find("events"); it != j.end()) {
            if (!it->is_array()) return Fail(at + ": 'events'", "expected a list, got " + Describe(*it));
            for (std::size_t i = 0; i < it->size(); ++i)
                if (!ReadEvent((*it)[i], at + ": events[" + std::to_string(i) + "]", clip, end)) return false;
            std::stable_sort(clip.events.begin(), clip.events.end(),
                             [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
        }
        clip.length = end;
        if (auto it = j.find("length"); it != j.end()) {
            if (!ReadFloat(*it, clip.length) || clip.length < 0)
                return Fail(at + ": 'length'", "expected seconds (0 or more), got " + Describe(*it));
            if (clip.length < end)
                return Fail(at + ": 'length'", Number(clip.length) + " s ends before the last key or event at " +
                                                   Number(end) + " s");
        }
        return true;
    }

    bool ReadCurve(const Json& j, const std::string& at, AnimClip& clip, float& end) {
        if (!j.is_object()) return Fail(at, "expected {\"path\", \"property\", \"keys\"}, got " + Describe(j));
        if (!CheckKeys(j, at, {"path", "property", "keys", "linear", "step"}, "a curve")) return false;
        std::string path;
        if (auto it = j.find("path"); it != j.end()) {
            if (!it->is_string()) return Fail(at + ": 'path'", "expected an object path, got " + Describe(*it));
            path = it->get<std::string>();
        }
        auto property = j.find("property");
        if (property == j.end() || !property->is_string())
            return Fail(at + ": 'property'", "expected a property name such as \"localPosition.x\"");
        AnimCurve channel;
        if (!ReadProperty(property->get<std::string>(), at + ": 'property'", channel)) return false;

        const char* form = nullptr;
        for (const char* k : {"keys", "linear", "step"})
            if (j.contains(k)) {
                if (form) return Fail(at, std::string("both '") + form + "' and '" + k + "'; a curve has one of them");
                form = k;
            }
        if (!form) return Fail(at, "no keys; give \"keys\", \"linear\" or \"step\"");
        const std::string formAt = at + ": '" + form + "'";
        const Json& keys = j[form];
        const bool hermite = std::string_view(form) == "keys";
        if (!keys.is_array() || keys.empty()) return Fail(formAt, "expected a list of keys, got " + Describe(keys));
        std::vector<CurveKey> read;
        for (const Json& key : keys) {
            CurveKey k;
            const bool pair = key.is_array() && key.size() == 2;
            const bool full = hermite && key.is_array() && key.size() == 4;
            bool numbers = pair || full;
            float v[4] = {0, 0, 0, 0};
            for (std::size_t i = 0; numbers && i < key.size(); ++i) numbers = ReadFloat(key[i], v[i]);
            if (!numbers)
                return Fail(formAt, std::string("expected ") +
                                        (hermite ? "[time, value] or [time, value, inTangent, outTangent]"
                                                 : "[time, value]") +
                                        " keys, got " + Describe(key));
            if (v[0] < 0) return Fail(formAt, "key time " + Number(v[0]) + " is before the clip starts at 0");
            k = {v[0], v[1], v[2], v[3]};
            read.push_back(k);
            end = std::max(end, k.time);
        }
        std::stable_sort(read.begin(), read.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
        if (std::string_view(form) == "linear") {
            auto slope = [&](std::size_t a, std::size_t b) {
                const float dt = read[b].time - read[a].time;
                return dt > 0 ? (read[b].value - read[a].value) / dt : 0.0f;
            };
            for (std::size_t i = 0; i < read.size(); ++i) {
                read[i].inTangent = i > 0 ? slope(i - 1, i) : 0;
                read[i].outTangent = i + 1 < read.size() ? slope(i, i + 1) : 0;
            }
        } else if (std::string_view(form) == "step") {
            for (CurveKey& k : read) k.inTangent = k.outTangent = std::numeric_limits<float>::infinity();
        }
        channel.curve.keys = std::move(read);

        auto group = std::find_if(clip.targets.begin(), clip.targets.end(),
                                  [&](const TargetCurves& t) { return t.path == path; });
        if (group == clip.targets.end()) group = clip.targets.insert(clip.targets.end(), TargetCurves{path, {}});
        for (const AnimCurve& other : group->channels)
            if (other.property == channel.property)
                return Fail(at + ": 'property'", "'" + channel.property + "' of '" + path + "' is animated twice");
        group->channels.push_back(std::move(channel));
        return true;
    }

    bool ReadProperty(const std::string& text, const std::string& at, AnimCurve& channel) {
        channel.property = text;
        if (text == "active") {
            channel.kind = PropertyKind::Active;
            return true;
        }
        const std::size_t dot = text.find('.');
        const std::string head = text.substr(0, dot);
        const std::string rest = dot == std::string::npos ? std::string() : text.substr(dot + 1);
        static constexpr struct {
            const char* name;
            PropertyKind kind;
        } kTransform[] = {{"localPosition", PropertyKind::Position},
                          {"localEulerAngles", PropertyKind::Euler},
                          {"localScale", PropertyKind::Scale}};
        for (const auto& t : kTransform) {
            if (head != t.name) continue;
            if (rest.size() != 1 || rest[0] < 'x' || rest[0] > 'z')
                return Fail(at, "'" + text + "': " + t.name + " takes .x, .y or .z");
            channel.kind = t.kind;
            channel.axis = rest[0] - 'x';
            return true;
        }
        const ClassInfo* info = types_.Find(head);
        if (!info || rest.empty())
            return Fail(at, "unknown property '" + text +
                                "' (expected localPosition.x|y|z, localEulerAngles.x|y|z, localScale.x|y|z, active "
                                "or Component.field of a registered component)");
        const std::size_t dot2 = rest.find('.');
        channel.kind = PropertyKind::Field;
        channel.typeName = head;
        channel.fieldName = rest.substr(0, dot2);
        channel.channel = dot2 == std::string::npos ? std::string() : rest.substr(dot2 + 1);
        const FieldInfo* field = info->FindField(channel.fieldName);
        if (!field || !field->animate) {
            std::vector<std::string> animatable;
            for (const FieldInfo& f : info->fields)
                if (f.animate) animatable.push_back(f.name);
            return Fail(at, "unknown property '" + text + "': " + head + " has no field '" + channel.fieldName +
                                "' that animation can drive (animatable: " + Join(animatable) + ")");
        }
        if (auto channels = ChannelsOf(field->typeName);
            channels && std::find(channels->begin(), channels->end(), channel.channel) == channels->end()) {
            std::string list;
            for (const std::string& c : *channels) list += (list.empty() ? "." : ", .") + c;
            return Fail(at, "unknown property '" + text + "': " + head + "." + channel.fieldName + " takes " +
                                (channels->front().empty() ? std::string("no channel") : "a channel " + list));
        }
        return true;
    }

    bool ReadEvent(const Json& j, const std::string& at, AnimClip& clip, float& end) {
        if (!j.is_object()) return Fail(at, "expected {\"time\", \"call\", \"arg\"}, got " + Describe(j));
        if (!CheckKeys(j, at, {"time", "call", "arg"}, "an event")) return false;
        ClipEvent e;
        auto time = j.find("time");
        if (time == j.end() || !ReadFloat(*time, e.time) || e.time < 0)
            return Fail(at + ": 'time'", "expected seconds (0 or more)");
        auto call = j.find("call");
        if (call == j.end() || !call->is_string() || call->get<std::string>().empty())
            return Fail(at + ": 'call'", "expected the name of a registered operation");
        e.call = call->get<std::string>();
        if (auto arg = j.find("arg"); arg != j.end()) {
            if (!arg->is_boolean() && !arg->is_number() && !arg->is_string())
                return Fail(at + ": 'arg'", "expected true, false, a number or text, got " + Describe(*arg));
            e.arg = *arg;
        }
        end = std::max(end, e.time);
        clip.events.push_back(std::move(e));
        return true;
    }

    bool ReadTransition(const Json& j, const std::string& at, AnimatorController& c) {
        if (!j.is_object()) return Fail(at, "expected {\"from\", \"to\", \"when\", \"exitTime\"}, got " + Describe(j));
        if (!CheckKeys(j, at, {"from", "to", "when", "exitTime", "duration"}, "a transition")) return false;
        TransitionDef t;
        auto from = j.find("from");
        if (from == j.end() || !from->is_string()) return Fail(at + ": 'from'", "expected a state name or \"any\"");
        if (from->get<std::string>() != "any" && !FindState(from->get<std::string>(), at + ": 'from'", c, t.from)) return false;
        auto to = j.find("to");
        if (to == j.end() || !to->is_string()) return Fail(at + ": 'to'", "expected a state name");
        if (!FindState(to->get<std::string>(), at + ": 'to'", c, t.to)) return false;
        if (auto it = j.find("exitTime"); it != j.end()) {
            float exit = 0;
            if (!ReadFloat(*it, exit) || exit < 0)
                return Fail(at + ": 'exitTime'", "expected a normalized time (0 or more), got " + Describe(*it));
            t.exitTime = exit;
        }
        if (auto it = j.find("duration"); it != j.end()) {
            float duration = 0;
            if (!ReadFloat(*it, duration) || duration < 0)
                return Fail(at + ": 'duration'", "expected seconds (0 or more), got " + Describe(*it));
        }
        if (auto it = j.find("when"); it != j.end() && !ReadConditions(*it, at + ": 'when'", c, t)) return false;
        if (t.conditions.empty() && !t.exitTime)
            return Fail(at, "a transition needs conditions in 'when', an 'exitTime', or both");
        c.transitions.push_back(std::move(t));
        return true;
    }

    bool ReadConditions(const Json& j, const std::string& at, const AnimatorController& c, TransitionDef& t) {
        if (!j.is_object()) return Fail(at, "expected an object of parameter: condition, got " + Describe(j));
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string paramAt = at + ": '" + it.key() + "'";
            auto p = c.parameterIndex.find(it.key());
            if (p == c.parameterIndex.end()) {
                std::vector<std::string> names;
                for (const ParamDef& q : c.parameters) names.push_back(q.name);
                return Fail(paramAt, "unknown parameter '" + it.key() + "' (parameters: " + Join(names) + ")");
            }
            const Json& v = *it;
            ConditionDef cond;
            cond.parameter = p->second;
            switch (c.parameters[static_cast<std::size_t>(p->second)].type) {
                case ParamType::Trigger:
                    if (!v.is_boolean() || !v.get<bool>()) return Fail(paramAt, "a trigger condition is true (the trigger is set)");
                    t.waitsOnTrigger = true;
                    t.conditions.push_back(cond);
                    break;
                case ParamType::Bool:
                    if (!v.is_boolean())
                        return Fail(paramAt, "a bool condition is true or false, got " + Describe(v));
                    cond.test = v.get<bool>() ? ConditionTest::IsTrue : ConditionTest::IsFalse;
                    t.conditions.push_back(cond);
                    break;
                case ParamType::Float: {
                    const char* expected = "a float condition is {\"greater\": x} and/or {\"less\": x}";
                    if (!v.is_object() || v.empty()) return Fail(paramAt, expected);
                    for (auto b = v.begin(); b != v.end(); ++b) {
                        if (b.key() == "greater") cond.test = ConditionTest::Greater;
                        else if (b.key() == "less") cond.test = ConditionTest::Less;
                        else return Fail(paramAt, std::string(expected) + ", got key '" + b.key() + "'");
                        if (!ReadFloat(*b, cond.threshold))
                            return Fail(paramAt + ": '" + b.key() + "'", "expected a number, got " + Describe(*b));
                        t.conditions.push_back(cond);
                    }
                    break;
                }
            }
        }
        return true;
    }

    Resources& resources_;
    const TypeRegistry& types_;
    std::map<std::string, std::shared_ptr<const AnimClip>> clipFiles_;
    std::string error_;
};

// --- what one animator binds and keeps while playing --------------------------------------------

struct ChannelBinding {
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

struct ParamValue {
    float f = 0;
    bool b = false;
};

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
    if (!playback_->reported.insert(key).second) return;
    GetWorld().LogError("Animator on '" + Owner().name + "': " + message);
}

// --- loading ----------------------------------------------------------------------------------------

void Animator::Awake() { EnsureLoaded(); }

bool Animator::EnsureLoaded() const {
    Playback& p = *playback_;
    if (p.attempted && p.loadedFor == controller) return p.controller != nullptr;
    p.attempted = true;
    p.loadedFor = controller;
    p.controller.reset();
    p.bindings.clear();
    p.values.clear();
    p.state = -1;
    ++p.serial;
    if (controller.empty()) return false;

    World& world = GetWorld();
    const Resource* file = world.resources.Load(controller);
    if (!file) {
        Report("load " + controller, "controller '" + controller + "': " + world.resources.LastError());
        return false;
    }
    ControllerReader reader(world.resources, world.types);
    p.controller = reader.Read(*file);
    if (!p.controller) {
        Report("load " + controller, reader.Error());
        return false;
    }
    p.bindings.assign(p.controller->states.size(), StateBinding{});
    Restart(p);
    return true;
}

bool Animator::HasController() const { return EnsureLoaded(); }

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
    if (playback_->controller) Restart(*playback_);
}

// --- parameters -------------------------------------------------------------------------------------

int Animator::FindParameter(std::string_view name, std::string_view types) const {
    const Playback& p = *playback_;
    if (!EnsureLoaded()) {
        Report("no controller", "parameter '" + std::string(name) + "' used without a controller");
        return -1;
    }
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
    const int i = FindParameter(name, "bool or trigger");
    return i >= 0 && playback_->values[static_cast<std::size_t>(i)].b;
}

void Animator::SetTrigger(std::string_view name) {
    if (int i = FindParameter(name, "trigger"); i >= 0) playback_->values[static_cast<std::size_t>(i)].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (int i = FindParameter(name, "trigger"); i >= 0) playback_->values[static_cast<std::size_t>(i)].b = false;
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
        Report("state " + std::string(state), p.controller->file + " has no state '" + std::string(state) + "'");
        return;
    }
    const StateDef& s = p.controller->states[static_cast<std::size_t>(it->second)];
    p.state = it->second;
    p.time = s.clip ? static_cast<double>(normalizedTime) * s.clip->length : 0;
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
    const float rate = std::fabs(speed * s.speed);
    return rate != 0 ? length / rate : length;
}

float Animator::NormalizedTime() const {
    EnsureLoaded();
    const Playback& p = *playback_;
    if (!p.controller || p.state < 0) return 0;
    const StateDef& s = p.controller->states[static_cast<std::size_t>(p.state)];
    const double length = s.clip ? s.clip->length : 0;
    return length > 0 ? static_cast<float>(p.time / length) : 1;
}

// --- playback ---------------------------------------------------------------------------------------

void Animator::Tick(float scaledDelta, float unscaledDelta) {
    if (!EnsureLoaded() || Owner().IsDestroyPending()) return;
    // Held for the whole tick: an event may load another controller while this one's clips are in use.
    const std::shared_ptr<const AnimatorController> held = playback_->controller;
    Playback& p = *playback_;
    if (p.entryPending) {
        if (!Enter()) return;
    } else {
        const StateDef& s = held->states[static_cast<std::size_t>(p.state)];
        const double delta = static_cast<double>(unscaledTime ? unscaledDelta : scaledDelta) * speed * s.speed;
        if (!Advance(delta)) return;
    }
    TakeTransition();
}

// Shows the state at its current time and fires the events at exactly that time. False when the tick should
// stop (an event or activation change moved the animator, or disabled it).
bool Animator::Enter() {
    Playback& p = *playback_;
    p.entryPending = false;
    const uint64_t serial = ++p.serial;
    const int index = p.state;
    const StateDef& s = p.controller->states[static_cast<std::size_t>(index)];
    const std::shared_ptr<const AnimClip> clip = s.clip;
    if (!clip) return true;
    const float t = SampleTime(s, p.time);
    ApplyPose(index, t);
    if (serial != p.serial || !IsActiveAndEnabled()) return false;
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
    if (s.loop) {
        firstLoop = static_cast<long long>(std::floor(from / length));
        lastLoop = static_cast<long long>(std::floor(to / length));
        // A huge step over a tiny clip fires the events of its last loops only.
        constexpr long long kMaxLoops = 1000;
        if (forward) firstLoop = std::max(firstLoop, lastLoop - kMaxLoops);
        else firstLoop = std::min(firstLoop, lastLoop + kMaxLoops);
    }
    const long long step = forward ? 1 : -1;
    for (long long loop = firstLoop;; loop += step) {
        for (std::size_t n = 0; n < events.size(); ++n) {
            const std::size_t i = forward ? n : events.size() - 1 - n;
            if (crosses(static_cast<double>(loop) * length + events[i].time) && !FireEvent(index, i, serial))
                return false;
        }
        if (loop == lastLoop) break;
    }
    return true;
}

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
            Report(key + " " + info->name, "event '" + e.call + "' of state '" + stateName + "' does not fit " +
                                               info->name + "." + e.call + ": " + ctx.error);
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
        if (t.from == kAnyState ? (t.to == p.state && !t.waitsOnTrigger) : t.from != p.state) return false;
        if (t.exitTime && normalized < *t.exitTime) return false;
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
    auto taken = std::find_if(c.transitions.begin(), c.transitions.end(), holds);
    if (taken == c.transitions.end()) return;
    for (const ConditionDef& cond : taken->conditions)
        if (cond.test == ConditionTest::Trigger) p.values[static_cast<std::size_t>(cond.parameter)].b = false;
    p.state = taken->to;
    p.time = 0;
    Enter();
}

// --- driving properties -----------------------------------------------------------------------------

void Animator::Bind(int stateIndex) {
    Playback& p = *playback_;
    StateBinding& b = p.bindings[static_cast<std::size_t>(stateIndex)];
    if (b.bound) return;
    b.bound = true;
    const StateDef& s = p.controller->states[static_cast<std::size_t>(stateIndex)];
    if (!s.clip) return;
    const World& world = GetWorld();
    SceneObject& owner = Owner();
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
    const std::shared_ptr<const AnimClip> clip = p.controller->states[static_cast<std::size_t>(stateIndex)].clip;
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
                case PropertyKind::Position: object->localPosition[channel.axis] = v; break;
                case PropertyKind::Scale: object->localScale[channel.axis] = v; break;
                case PropertyKind::Euler:
                    if (!turning) {
                        const bool untouched = target.turned && object->localRotation == target.writtenRotation;
                        euler = untouched ? target.writtenEuler : object->LocalEulerAngles();
                        turning = true;
                    }
                    euler[channel.axis] = v;
                    break;
                case PropertyKind::Active:
                    object->SetActive(v > 0.5f);
                    // Activation callbacks run game code, which may have moved or reloaded this animator.
                    if (serial != p.serial) return;
                    break;
                case PropertyKind::Field: {
                    ChannelBinding& field = target.channels[j];
                    Component* component = field.component.Get();
                    if (component && !field.animate(field.self(*component), channel.channel, v)) {
                        Report("channel " + curves.path + " " + channel.property,
                               "'" + channel.property + "' cannot be animated on '" + curves.path + "'; skipped");
                        field.component.Reset();
                    }
                    break;
                }
            }
        }
        if (turning) {
            object->SetLocalEulerAngles(euler);
            target.turned = true;
            target.writtenRotation = object->localRotation;
            target.writtenEuler = euler;
        }
    }
}

}  // namespace stepstone
