/*
 * Turns a controller's JSON, and the clip files it names, into a read-only AnimatorController, or
 * into one message telling where the first mistake is. ReadController hands the file to a
 * ControllerReader, which reads parameters, then states with their clips, then transitions, since
 * transitions are stored as indexes into the first two. Each step checks the JSON type before
 * taking a value, fills the object it was given, and on a mistake returns false through Fail,
 * which ends the whole read. What comes out is normalised: linear and step keys have become
 * tangents, and keys and events are in time order.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace stepstone::animation {

namespace {

using json_access::Describe;
using json_access::ReadFloat;

// Builds the lists inside error messages: {"Open", "Wind"} gives "Open, Wind", and an empty list
// gives "none" so the sentence still reads.
std::string Join(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text.empty() ? "none" : text;
}

// Channels a field type accepts, for the field types animation knows; nullopt for others (checked when
// bound).
std::optional<std::vector<std::string>> ChannelsOf(const std::string& typeName) {
    using Names = std::vector<std::string>;
    // A single empty name means the field is driven whole: "Light.intensity" leaves the channel
    // empty and matches, while "Light.intensity.x" does not.
    if (typeName == FieldTraits<float>::TypeName() || typeName == FieldTraits<int>::TypeName() ||
        typeName == FieldTraits<bool>::TypeName())
        return Names{""};
    if (typeName == FieldTraits<Vec2>::TypeName()) return Names{"x", "y"};
    if (typeName == FieldTraits<Vec3>::TypeName()) return Names{"x", "y", "z"};
    if (typeName == FieldTraits<Color>::TypeName()) return Names{"r", "g", "b", "a"};
    return std::nullopt;
}
// Reads one controller per instance, because error_ is never cleared and the clip cache lives as
// long as the reader. The `at` argument of the methods is the place reached so far and grows on
// the way down, for example "file: state 'Open': clip: curves[0]: 'keys'", so a message needs no
// further context from the callers.
class ControllerReader {
  public:
    ControllerReader(Resources& resources, const TypeRegistry& types)
        : resources_(resources), types_(types) {}

    std::shared_ptr<const AnimatorController> Read(const Resource& file) {
        auto c = std::make_shared<AnimatorController>();
        // Set before anything is read, because every message starts with this name.
        c->file = file.displayName;
        // A controller that failed halfway is dropped here, so callers see a complete one or null.
        return ReadController(*file.json, *c) ? c : nullptr;
    }
    const std::string& Error() const { return error_; }

  private:
    // Always returns false so that a check can record its message and leave in one statement. Only
    // the first message is kept, which is the one closest to the actual mistake.
    bool Fail(const std::string& at, const std::string& message) {
        if (error_.empty()) error_ = at + ": " + message;
        return false;
    }

    // Rejects the first key that is not in the list, so a misspelled optional key is reported and
    // not silently ignored. The caller must have checked that j is an object, since the iterator's
    // key() throws for other JSON types.
    bool CheckKeys(const Json& j, const std::string& at, std::initializer_list<const char*> keys,
                   const char* what) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
                std::vector<std::string> names(keys.begin(), keys.end());
                return Fail(at, "unknown key '" + it.key() + "' (" + what + " has " + Join(names) + ")");
            }
        return true;
    }

    bool ReadController(const Json& j, AnimatorController& c) {
        const std::string& at = c.file;
        if (!j.is_object())
            return Fail(at, "expected a controller {\"parameters\", \"states\", ...}, got " + Describe(j));
        if (!CheckKeys(j, at, {"parameters", "defaultState", "states", "transitions"}, "a controller"))
            return false;
        // Has to come before the transitions, whose conditions look their parameters up in
        // parameterIndex.
        if (auto it = j.find("parameters"); it != j.end() && !ReadParameters(*it, at + ": 'parameters'", c))
            return false;

        auto states = j.find("states");
        if (states == j.end() || !states->is_object() || states->empty())
            return Fail(at, "'states': expected an object of state name: {\"clip\", \"loop\", \"speed\"}");
        // The first pass gives each state its index and its defaults: no clip, no loop, speed 1.
        // The second pass then fills them through references into c.states, which stay valid
        // because the vector no longer grows.
        for (auto it = states->begin(); it != states->end(); ++it) {
            // "any" is reserved because a transition's "from" uses it to mean every state.
            if (it.key().empty() || it.key() == "any")
                return Fail(at, "'states': '" + it.key() + "' cannot name a state");
            c.stateIndex[it.key()] = static_cast<int>(c.states.size());
            c.states.push_back({it.key(), nullptr, false, 1});
        }
        for (auto it = states->begin(); it != states->end(); ++it)
            if (!ReadState(*it, at + ": state '" + it.key() + "'", c.states[c.stateIndex[it.key()]]))
                return false;

        if (auto it = j.find("defaultState"); it != j.end()) {
            if (!it->is_string())
                return Fail(at, "'defaultState': expected a state name, got " + Describe(*it));
            int index = 0;
            if (!FindState(it->get<std::string>(), at + ": 'defaultState'", c, index)) return false;
            // Leaving the key out is accepted only with a single state, where there is nothing to
            // choose.
            c.defaultState = index;
        } else if (c.states.size() > 1) {
            return Fail(at, "'defaultState': missing; name the state playback starts in");
        }

        if (auto it = j.find("transitions"); it != j.end()) {
            if (!it->is_array()) return Fail(at, "'transitions': expected a list, got " + Describe(*it));
            for (std::size_t i = 0; i < it->size(); ++i)
                if (!ReadTransition((*it)[i], at + ": transitions[" + std::to_string(i) + "]", c))
                    return false;
            // Moves the "any" transitions to the front, so that a plain walk over the list tries
            // them first. The partition must be stable: file order decides which transition wins
            // within each group.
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
            // Stays empty for anything but text, so the name comparisons fail and a literal falls
            // through to the boolean and number cases below. For example "float" declares a float,
            // while 0.5 declares a float whose default is 0.5.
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
                return Fail(
                    at + ": '" + p.name + "'",
                    "expected \"bool\", \"float\", \"trigger\" or a default value (true, false or a number), "
                    "got " +
                        Describe(v));
            }
            // The index is the size before the push, so it points at the entry added on the next
            // line. Conditions store this index, so the order of c.parameters must not change
            // afterwards.
            c.parameterIndex[p.name] = static_cast<int>(c.parameters.size());
            c.parameters.push_back(std::move(p));
        }
        return true;
    }

    // Translates a state name to its index in c.states. On an unknown name index is left untouched
    // and the message lists the valid names, so it must run after all states have been registered.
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

    // Overwrites only what the JSON gives; absent keys keep the defaults set when the state was
    // registered. A state without "clip" is valid and keeps a null clip.
    bool ReadState(const Json& j, const std::string& at, StateDef& state) {
        if (!j.is_object()) return Fail(at, "expected {\"clip\", \"loop\", \"speed\"}, got " + Describe(j));
        if (!CheckKeys(j, at, {"clip", "loop", "speed"}, "a state")) return false;
        if (auto it = j.find("loop"); it != j.end()) {
            if (!it->is_boolean())
                return Fail(at + ": 'loop'", "expected true or false, got " + Describe(*it));
            state.loop = it->get<bool>();
        }
        if (auto it = j.find("speed"); it != j.end() && !ReadFloat(*it, state.speed))
            return Fail(at + ": 'speed'", "expected a number, got " + Describe(*it));
        if (auto it = j.find("clip"); it != j.end()) {
            // Text is the path of a clip file and anything else is read as an inline clip, so a
            // wrong type such as a number is reported by ReadClip.
            if (it->is_string()) {
                state.clip = ReadClipFile(it->get<std::string>(), at + ": 'clip'");
            } else {
                auto clip = std::make_shared<AnimClip>();
                // An inline clip has no file of its own, so its source is the controller file and
                // state it was written in.
                clip->source = at;
                if (ReadClip(*it, at + ": clip", *clip)) state.clip = std::move(clip);
            }
            // Both branches leave the clip null only after Fail has stored the reason, so nothing
            // needs to be added here.
            if (!state.clip) return false;
        }
        return true;
    }

    // A clip file used by several states is read once.
    std::shared_ptr<const AnimClip> ReadClipFile(const std::string& path, const std::string& at) {
        // States naming the same path share one clip object. Only clips read without error are
        // stored, and a failed one ends the whole read anyway.
        if (auto it = clipFiles_.find(path); it != clipFiles_.end()) return it->second;
        const Resource* file = resources_.Load(path);
        // The comma operator records the message and then yields the null result, as Fail itself
        // returns a bool.
        if (!file) return Fail(at, resources_.LastError()), nullptr;
        auto clip = std::make_shared<AnimClip>();
        clip->source = file->displayName;
        // The place names both the state that refers to the clip and the clip file, because the
        // mistake may be in either.
        if (!ReadClip(*file->json, at + ": " + file->displayName, *clip)) return nullptr;
        return clipFiles_[path] = std::move(clip);
    }

    bool ReadClip(const Json& j, const std::string& at, AnimClip& clip) {
        if (!j.is_object())
            return Fail(at, "expected a clip {\"length\", \"curves\", \"events\"}, got " + Describe(j));
        if (!CheckKeys(j, at, {"length", "curves", "events"}, "a clip")) return false;
        // Latest key or event time seen so far; ReadCurve and ReadEvent raise it. It serves as the
        // default length and as the lower limit for a given one.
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
            // Puts events in time order whatever their order in the file; events with the same
            // time keep their file order.
            std::stable_sort(clip.events.begin(), clip.events.end(),
                             [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
        }
        // With keys up to 1 and an event at 1.2 the length becomes 1.2; without curves and events
        // it is 0. An explicit "length" then replaces it.
        clip.length = end;
        if (auto it = j.find("length"); it != j.end()) {
            if (!ReadFloat(*it, clip.length) || clip.length < 0)
                return Fail(at + ": 'length'", "expected seconds (0 or more), got " + Describe(*it));
            // A longer length is fine, but a shorter one would cut off keys or events: "length": 1
            // with an event at 1.2 is refused.
            if (clip.length < end)
                return Fail(
                    at + ": 'length'",
                    Number(clip.length) + " s ends before the last key or event at " + Number(end) + " s");
        }
        return true;
    }

    // Reads one curve and files it under its object path in clip.targets. The three ways of
    // writing keys all end up as Hermite keys with tangents, so later code handles a single
    // format.
    bool ReadCurve(const Json& j, const std::string& at, AnimClip& clip, float& end) {
        if (!j.is_object())
            return Fail(at, "expected {\"path\", \"property\", \"keys\"}, got " + Describe(j));
        if (!CheckKeys(j, at, {"path", "property", "keys", "linear", "step"}, "a curve")) return false;
        std::string path;
        if (auto it = j.find("path"); it != j.end()) {
            if (!it->is_string())
                return Fail(at + ": 'path'", "expected an object path, got " + Describe(*it));
            path = it->get<std::string>();
        }
        auto property = j.find("property");
        if (property == j.end() || !property->is_string())
            return Fail(at + ": 'property'", "expected a property name such as \"localPosition.x\"");
        AnimCurve channel;
        if (!ReadProperty(property->get<std::string>(), at + ": 'property'", channel)) return false;

        const char* form = nullptr;
        // Looks for all three names without stopping at the first, so that a curve giving two of
        // them is reported and neither is silently preferred.
        for (const char* k : {"keys", "linear", "step"})
            if (j.contains(k)) {
                if (form)
                    return Fail(at,
                                std::string("both '") + form + "' and '" + k + "'; a curve has one of them");
                form = k;
            }
        if (!form) return Fail(at, "no keys; give \"keys\", \"linear\" or \"step\"");
        const std::string formAt = at + ": '" + form + "'";
        const Json& keys = j[form];
        const bool hermite = std::string_view(form) == "keys";
        if (!keys.is_array() || keys.empty())
            return Fail(formAt, "expected a list of keys, got " + Describe(keys));
        std::vector<CurveKey> read;
        for (const Json& key : keys) {
            CurveKey k;
            // Two numbers are allowed in every form, but four only in "keys", since "linear" and
            // "step" work out their own tangents.
            const bool pair = key.is_array() && key.size() == 2;
            const bool full = hermite && key.is_array() && key.size() == 4;
            bool numbers = pair || full;
            float v[4] = {0, 0, 0, 0};
            // Runs only for sizes 2 and 4, which keeps the index inside v, and stops at the first
            // entry that is not a number. For a pair v[2] and v[3] stay 0, giving flat tangents.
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
        // The slopes below use neighbouring keys, so sorting has to come first. Keys with equal
        // times keep their file order, which keeps a jump such as [1, 0], [1, 5] in the intended
        // direction.
        std::stable_sort(read.begin(), read.end(),
                         [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
        if (std::string_view(form) == "linear") {
            auto slope = [&](std::size_t a, std::size_t b) {
                const float dt = read[b].time - read[a].time;
                // Two keys at the same time have no slope; 0 avoids a division by zero.
                return dt > 0 ? (read[b].value - read[a].value) / dt : 0.0f;
            };
            // A Hermite segment is straight when both of its end tangents equal the slope between
            // its keys. For [[0, 0], [1, 90]] the first key's outTangent and the second key's
            // inTangent become 90; the outer tangents have no segment and are 0.
            for (std::size_t i = 0; i < read.size(); ++i) {
                read[i].inTangent = i > 0 ? slope(i - 1, i) : 0;
                read[i].outTangent = i + 1 < read.size() ? slope(i, i + 1) : 0;
            }
        } else if (std::string_view(form) == "step") {
            // Infinite tangents mark a held key, so no separate flag is stored. Code that
            // evaluates the curve has to test for them before calculating, since infinity times 0
            // is not a number.
            for (CurveKey& k : read) k.inTangent = k.outTangent = std::numeric_limits<float>::infinity();
        }
        channel.curve.keys = std::move(read);

        auto group = std::find_if(clip.targets.begin(), clip.targets.end(),
                                  [&](const TargetCurves& t) { return t.path == path; });
        // Inserting may move the vector's storage, so the iterator is taken again from the result
        // of insert.
        if (group == clip.targets.end())
            group = clip.targets.insert(clip.targets.end(), TargetCurves{path, {}});
        // Two curves for one property of one object would compete for the same value. The same
        // property under another path is a different target and is allowed.
        for (const AnimCurve& other : group->channels)
            if (other.property == channel.property)
                return Fail(at + ": 'property'",
                            "'" + channel.property + "' of '" + path + "' is animated twice");
        group->channels.push_back(std::move(channel));
        return true;
    }

    // Splits a property text into the parts needed to drive it. "active" and the transform names
    // are tried before the registered components, so a component with one of those names could not
    // be reached here.
    bool ReadProperty(const std::string& text, const std::string& at, AnimCurve& channel) {
        channel.property = text;
        if (text == "active") {
            channel.kind = PropertyKind::Active;
            return true;
        }
        // Only the first dot splits here: "MeshRenderer.color.a" gives the head "MeshRenderer" and
        // the rest "color.a". Without a dot the head is the whole text and the rest is empty.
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
            // Exactly one letter from x to z, so "localScale" alone and "localScale.xy" both fail.
            if (rest.size() != 1 || rest[0] < 'x' || rest[0] > 'z')
                return Fail(at, "'" + text + "': " + t.name + " takes .x, .y or .z");
            channel.kind = t.kind;
            // Gives 0, 1 or 2 for x, y or z, so "localEulerAngles.y" has axis 1.
            channel.axis = rest[0] - 'x';
            return true;
        }
        const ClassInfo* info = types_.Find(head);
        if (!info || rest.empty())
            return Fail(
                at, "unknown property '" + text +
                        "' (expected localPosition.x|y|z, localEulerAngles.x|y|z, localScale.x|y|z, active "
                        "or Component.field of a registered component)");
        // The second split separates field and channel: "color.a" gives field "color" and channel
        // "a", while "intensity" gives an empty channel.
        const std::size_t dot2 = rest.find('.');
        channel.kind = PropertyKind::Field;
        channel.typeName = head;
        channel.fieldName = rest.substr(0, dot2);
        channel.channel = dot2 == std::string::npos ? std::string() : rest.substr(dot2 + 1);
        const FieldInfo* field = info->FindField(channel.fieldName);
        // A field that exists but is not marked for animation gets the same message as a missing
        // one, with the list of fields that would work.
        if (!field || !field->animate) {
            std::vector<std::string> animatable;
            for (const FieldInfo& f : info->fields)
                if (f.animate) animatable.push_back(f.name);
            return Fail(at, "unknown property '" + text + "': " + head + " has no field '" +
                                channel.fieldName +
                                "' that animation can drive (animatable: " + Join(animatable) + ")");
        }
        // A field type that ChannelsOf does not know passes here whatever its channel is.
        if (auto channels = ChannelsOf(field->typeName);
            channels && std::find(channels->begin(), channels->end(), channel.channel) == channels->end()) {
            std::string list;
            for (const std::string& c : *channels) list += (list.empty() ? "." : ", .") + c;
            // An empty first name stands for a type without channels; otherwise the choices are
            // listed, such as ".x, .y" for a Vec2.
            return Fail(at,
                        "unknown property '" + text + "': " + head + "." + channel.fieldName + " takes " +
                            (channels->front().empty() ? std::string("no channel") : "a channel " + list));
        }
        return true;
    }

    // Reads one event. Only the form of "call" is checked: whether an operation of that name
    // exists, or accepts the argument, is not decided here.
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
            // Lists, objects and null are refused, so an argument that was given is always a
            // single plain value.
            if (!arg->is_boolean() && !arg->is_number() && !arg->is_string())
                return Fail(at + ": 'arg'", "expected true, false, a number or text, got " + Describe(*arg));
            e.arg = *arg;
        }
        // Events count towards the clip's default length just as keys do.
        end = std::max(end, e.time);
        clip.events.push_back(std::move(e));
        return true;
    }

    // Reads one transition and turns its state and parameter names into indexes, so c.states and
    // c.parameters must already be complete.
    bool ReadTransition(const Json& j, const std::string& at, AnimatorController& c) {
        if (!j.is_object())
            return Fail(at, "expected {\"from\", \"to\", \"when\", \"exitTime\"}, got " + Describe(j));
        if (!CheckKeys(j, at, {"from", "to", "when", "exitTime", "duration"}, "a transition")) return false;
        TransitionDef t;
        auto from = j.find("from");
        if (from == j.end() || !from->is_string())
            return Fail(at + ": 'from'", "expected a state name or \"any\"");
        // For "any" the lookup is skipped and t.from keeps its initial value.
        if (from->get<std::string>() != "any" &&
            !FindState(from->get<std::string>(), at + ": 'from'", c, t.from))
            return false;
        auto to = j.find("to");
        if (to == j.end() || !to->is_string()) return Fail(at + ": 'to'", "expected a state name");
        if (!FindState(to->get<std::string>(), at + ": 'to'", c, t.to)) return false;
        if (auto it = j.find("exitTime"); it != j.end()) {
            float exit = 0;
            if (!ReadFloat(*it, exit) || exit < 0)
                return Fail(at + ": 'exitTime'",
                            "expected a normalized time (0 or more), got " + Describe(*it));
            t.exitTime = exit;
        }
        // The value is checked and then dropped; nothing in the transition records it.
        if (auto it = j.find("duration"); it != j.end()) {
            float duration = 0;
            if (!ReadFloat(*it, duration) || duration < 0)
                return Fail(at + ": 'duration'", "expected seconds (0 or more), got " + Describe(*it));
        }
        if (auto it = j.find("when"); it != j.end() && !ReadConditions(*it, at + ": 'when'", c, t))
            return false;
        // Tested on the conditions actually read, so an empty "when": {} counts as none and needs
        // an "exitTime" beside it.
        if (t.conditions.empty() && !t.exitTime)
            return Fail(at, "a transition needs conditions in 'when', an 'exitTime', or both");
        c.transitions.push_back(std::move(t));
        return true;
    }

    // Appends conditions to t, at least one for each parameter named. The declared type of the
    // parameter, not the JSON value, decides which form is accepted.
    bool ReadConditions(const Json& j, const std::string& at, const AnimatorController& c, TransitionDef& t) {
        if (!j.is_object()) return Fail(at, "expected an object of parameter: condition, got " + Describe(j));
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string paramAt = at + ": '" + it.key() + "'";
            auto p = c.parameterIndex.find(it.key());
            if (p == c.parameterIndex.end()) {
                std::vector<std::string> names;
                for (const ParamDef& q : c.parameters) names.push_back(q.name);
                return Fail(paramAt,
                            "unknown parameter '" + it.key() + "' (parameters: " + Join(names) + ")");
            }
            const Json& v = *it;
            ConditionDef cond;
            cond.parameter = p->second;
            switch (c.parameters[static_cast<std::size_t>(p->second)].type) {
                case ParamType::Trigger:
                    // Waiting for a trigger not to be set cannot be expressed, so false is an
                    // error here although a bool parameter accepts it.
                    if (!v.is_boolean() || !v.get<bool>())
                        return Fail(paramAt, "a trigger condition is true (the trigger is set)");
                    // Recorded on the transition itself, so it can be told apart without searching
                    // its conditions again.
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
                    // Each bound becomes a condition of its own: {"greater": 0.2, "less": 0.8}
                    // adds two for the same parameter, and together they describe a range. Reusing
                    // cond is fine because test and threshold are both overwritten before each
                    // copy is pushed.
                    for (auto b = v.begin(); b != v.end(); ++b) {
                        if (b.key() == "greater")
                            cond.test = ConditionTest::Greater;
                        else if (b.key() == "less")
                            cond.test = ConditionTest::Less;
                        else
                            return Fail(paramAt, std::string(expected) + ", got key '" + b.key() + "'");
                        if (!ReadFloat(*b, cond.threshold))
                            return Fail(paramAt + ": '" + b.key() + "'",
                                        "expected a number, got " + Describe(*b));
                        t.conditions.push_back(cond);
                    }
                    break;
                }
            }
        }
        return true;
    }

    // Held by reference, like the type registry, so both must outlive the reader.
    Resources& resources_;
    const TypeRegistry& types_;
    // Keyed by the path as written in the state. The map goes away with the reader, while the
    // clips live on through the states that share them.
    std::map<std::string, std::shared_ptr<const AnimClip>> clipFiles_;
    std::string error_;
};

}  // namespace

// Gives the same spelling that the "parameters" section uses, as string literals the caller does
// not own.
const char* ParamTypeName(ParamType type) {
    switch (type) {
        case ParamType::Float:
            return "float";
        case ParamType::Bool:
            return "bool";
        case ParamType::Trigger:
            return "trigger";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new type is not handled.
    return "?";
}

// Gives the shortest text that reads back as the same float, so 0.8 prints as "0.8" and not with
// trailing digits. 32 characters hold any such float, so the error code is not checked, and the
// end pointer is needed because to_chars writes no terminator.
std::string Number(float v) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}

// Returns null on failure and then fills *error, unless error is null; on success *error is left
// as it was. A new reader for each call keeps messages and cached clips from carrying over.
std::shared_ptr<const AnimatorController> ReadController(Resources& resources, const TypeRegistry& types,
                                                         const Resource& file, std::string* error) {
    ControllerReader reader(resources, types);
    try {
        auto controller = reader.Read(file);
        // The message is copied out because the reader, which owns it, ends with this function.
        if (!controller && error) *error = reader.Error();
        return controller;
    } catch (const Json::exception& e) {
        // The reader checks types first; should the library still throw, the file is reported, not fatal.
        if (error) *error = file.displayName + ": unreadable value: " + e.what();
        return nullptr;
    }
}

}  // namespace stepstone::animation
