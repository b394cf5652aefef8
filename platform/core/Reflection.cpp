/*
 * Turns parsed JSON into typed component fields and later reaches those components by class, field
 * and operation name. The field readers check the shape of a value, store it, and report a
 * mismatch through a shared ReadContext, which knows the file, object and field being read. Object
 * references cannot be resolved while reading, so their paths are queued together with a function
 * that binds the object once it is known. Class descriptions held by the registry supply the
 * operations and rules, and action lists combine all of this: they are read and checked up front,
 * bound later and run on demand.
 */
#include "platform/core/Reflection.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Resources.h"
#include "platform/core/SceneObject.h"

namespace stepstone {

// --- context -------------------------------------------------------------------------------------

bool ReadContext::Fail(std::string_view message) {
    // Keeps the first error, which lies closest to the cause, and ignores later ones. The result
    // is false in either case, so a reader can report and stop with a single return. A full
    // message looks like "a.json: object 'Door': field 'size': expected a number, got null null".
    if (!error.empty()) return false;
    error = file;
    if (!objectPath.empty()) error += ": object '" + objectPath + "'";
    if (!field.empty()) error += ": field '" + field + "'";
    error += ": ";
    error += message;
    return false;
}

void ReadContext::DeferReference(std::string path, Binder bind) {
    // The object path and field current at this moment go along with the request, because reading
    // moves on to other fields before the binder is used, and a path that cannot be bound must
    // still be traceable to its place.
    pending.push_back({std::move(path), objectPath, field, std::move(bind)});
}

namespace json_access {
bool IsNull(const Json& j) {
    return j.is_null();
}
bool IsArray(const Json& j) {
    return j.is_array();
}
bool IsObject(const Json& j) {
    return j.is_object();
}
bool IsString(const Json& j) {
    return j.is_string();
}
std::size_t Size(const Json& j) {
    return j.size();
}
const Json& At(const Json& j, std::size_t index) {
    return j[index];
}
// Writes only as much of the value as the message shows, without recursion: a damaged file may hold a
// value nested many thousands deep, or texts megabytes long.
std::string Describe(const Json& j) {
    constexpr std::size_t kShown = 40;
    const auto quoted = [](const std::string& s) {
        // The cut counts bytes and can split a multi-byte character. The replace handler copes
        // with the broken tail, where the default one would throw while an error is being
        // described.
        return Json(s.substr(0, kShown)).dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    struct Open {
        Json::const_iterator next, end;
        bool object;
    };
    // Stands in for the call stack. Every container pushed also adds a bracket to the text, so the
    // length limit in the loop bounds this stack too, however deep the value is nested. For
    // [1,[2]] the text grows as "[", "[1", "[1,[", "[1,[2", "[1,[2]", "[1,[2]]".
    std::vector<Open> open;
    std::string text;
    const auto write = [&](const Json& v) {
        if (v.is_object() || v.is_array()) {
            text += v.is_object() ? '{' : '[';
            open.push_back({v.cbegin(), v.cend(), v.is_object()});
        } else {
            text += v.is_string() ? quoted(v.get_ref<const std::string&>()) : v.dump();
        }
    };
    write(j);
    while (!open.empty() && text.size() <= kShown) {
        Open& top = open.back();
        if (top.next == top.end) {
            text += top.object ? '}' : ']';
            open.pop_back();
            continue;
        }
        // An opening bracket can be the last character only when its container has just been
        // opened, since quoted text ends in a quote. Any other ending means an element came
        // before, so a comma is due.
        const char last = text.back();
        if (last != '{' && last != '[') text += ',';
        if (top.object) text += quoted(top.next.key()) + ":";
        // The iterator is advanced before write is entered. That order matters: write may push
        // onto the vector and reallocate it, after which `top` must not be used.
        write(*top.next++);
    }
    if (text.size() > kShown) text = text.substr(0, kShown - 3) + "...";
    return std::string(j.type_name()) + " " + text;
}
bool ReadFloat(const Json& j, float& value) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // The range is checked on the double, because converting one beyond float's range is undefined
    // behaviour. On failure `value` keeps what it held.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    value = static_cast<float>(d);
    return true;
}
bool ForEachMember(const Json& j, const std::function<bool(const std::string&, const Json&)>& visit) {
    // Expects an object, because key() throws on the elements of an array. The walk ends at the
    // first visit that returns false, and that result is passed on.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!visit(it.key(), *it)) return false;
    return true;
}
}  // namespace json_access

using json_access::Describe;
using json_access::ReadFloat;

// --- scalar fields -----------------------------------------------------------------------------------

namespace {

// Positions, sizes, scales and angles of scene data stay within this of 0: far beyond any level or screen,
// and far enough inside a float's range that the sums and products made of them stay finite.
constexpr float kMaxCoordinate = 100000;

// `count` numbers, each within [low, high].
bool ReadFloats(const Json& j, float* out, std::size_t count, float low = -kMaxCoordinate,
                float high = kMaxCoordinate) {
    // The length must match exactly, and it is checked before anything is written. A bad element
    // further on can leave `out` partly filled, so callers read into a local array and copy it to
    // the field after success.
    if (!j.is_array() || j.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!ReadFloat(j[i], out[i]) || !(out[i] >= low && out[i] <= high)) return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadHexColor(const std::string& text, Color& value) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Alpha starts at 1 and stays there for the six-digit form. With "#FF8000" the loop reads the
    // pairs at 1, 3 and 5 and stops at i = 3, since 7 < 7 is false; green becomes 128 / 255, about
    // 0.502.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int hi = HexDigit(text[1 + i * 2]), lo = HexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    value = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

}  // namespace

const char* FieldTraits<bool>::TypeName() {
    return "bool";
}
bool FieldTraits<bool>::Read(const Json& j, bool& value, ReadContext& ctx) {
    if (!j.is_boolean()) return ctx.Fail("expected true or false, got " + Describe(j));
    value = j.get<bool>();
    return true;
}
bool FieldTraits<bool>::Animate(bool& value, std::string_view channel, float x) {
    // An empty channel addresses the value as a whole, which is what single-valued fields accept;
    // vectors and colours want a component name instead. False tells the caller that the field has
    // no such channel.
    if (!channel.empty()) return false;
    value = x > 0.5f;
    return true;
}

const char* FieldTraits<int>::TypeName() {
    return "integer";
}
bool FieldTraits<int>::Read(const Json& j, int& value, ReadContext& ctx) {
    if (!j.is_number_integer()) return ctx.Fail("expected a whole number, got " + Describe(j));
    const auto v = j.get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return ctx.Fail("number out of range: " + j.dump());
    value = static_cast<int>(v);
    return true;
}
bool FieldTraits<int>::Animate(int& value, std::string_view channel, float x) {
    if (!channel.empty()) return false;
    // Rounds rather than truncates, so a sample of 2.9999 on its way to 3 gives 3 and not 2.
    value = static_cast<int>(RoundHalfEven(x));
    return true;
}

const char* FieldTraits<float>::TypeName() {
    return "number";
}
bool FieldTraits<float>::Read(const Json& j, float& value, ReadContext& ctx) {
    if (!ReadFloat(j, value)) return ctx.Fail("expected a number, got " + Describe(j));
    return true;
}
bool FieldTraits<float>::Animate(float& value, std::string_view channel, float x) {
    if (!channel.empty()) return false;
    value = x;
    return true;
}

const char* FieldTraits<Vec2>::TypeName() {
    return "[x, y]";
}
bool FieldTraits<Vec2>::Read(const Json& j, Vec2& value, ReadContext& ctx) {
    float v[2];
    if (!ReadFloats(j, v, 2)) return ctx.Fail("expected [x, y] within 100000 of 0, got " + Describe(j));
    value = {v[0], v[1]};
    return true;
}
bool FieldTraits<Vec2>::Animate(Vec2& value, std::string_view channel, float x) {
    if (channel == "x")
        value.x = x;
    else if (channel == "y")
        value.y = x;
    else
        return false;
    return true;
}

const char* FieldTraits<Vec3>::TypeName() {
    return "[x, y, z]";
}
bool FieldTraits<Vec3>::Read(const Json& j, Vec3& value, ReadContext& ctx) {
    float v[3];
    if (!ReadFloats(j, v, 3)) return ctx.Fail("expected [x, y, z] within 100000 of 0, got " + Describe(j));
    value = {v[0], v[1], v[2]};
    return true;
}
bool FieldTraits<Vec3>::Animate(Vec3& value, std::string_view channel, float x) {
    if (channel == "x")
        value.x = x;
    else if (channel == "y")
        value.y = x;
    else if (channel == "z")
        value.z = x;
    else
        return false;
    return true;
}

const char* FieldTraits<Color>::TypeName() {
    return "colour";
}
bool FieldTraits<Color>::Read(const Json& j, Color& value, ReadContext& ctx) {
    float v[4] = {1, 1, 1, 1};
    // Text that is not a valid hex colour falls through: the array test below fails as well, and
    // both forms share one error message. For a three-number array the alpha preset in `v`
    // survives.
    if (j.is_string() && ReadHexColor(j.get<std::string>(), value)) return true;
    if (j.is_array() && (j.size() == 3 || j.size() == 4) && ReadFloats(j, v, j.size(), 0, 1)) {
        value = {v[0], v[1], v[2], v[3]};
        return true;
    }
    return ctx.Fail("expected [r, g, b], [r, g, b, a] (each 0 to 1) or \"#RRGGBB(AA)\", got " + Describe(j));
}
bool FieldTraits<Color>::Animate(Color& value, std::string_view channel, float x) {
    if (channel == "r")
        value.r = x;
    else if (channel == "g")
        value.g = x;
    else if (channel == "b")
        value.b = x;
    else if (channel == "a")
        value.a = x;
    else
        return false;
    return true;
}

const char* FieldTraits<std::string>::TypeName() {
    return "text";
}
bool FieldTraits<std::string>::Read(const Json& j, std::string& value, ReadContext& ctx) {
    if (!j.is_string()) return ctx.Fail("expected text, got " + Describe(j));
    value = j.get<std::string>();
    return true;
}

const char* FieldTraits<Quat>::TypeName() {
    return "rotation [x, y, z] in degrees";
}
bool FieldTraits<Quat>::Read(const Json& j, Quat& value, ReadContext& ctx) {
    float v[3];
    if (!ReadFloats(j, v, 3))
        return ctx.Fail("expected angles [x, y, z] in degrees within 100000 of 0, got " + Describe(j));
    // Only the resulting orientation is kept, not the angles as written: [0, 450, 0] turns the
    // object the same way as [0, 90, 0].
    value = Quat::Euler(v[0], v[1], v[2]);
    return true;
}

const char* FieldTraits<Curve>::TypeName() {
    return "curve";
}
bool FieldTraits<Curve>::Read(const Json& j, Curve& value, ReadContext& ctx) {
    if (!j.is_array()) return ctx.Fail("expected a list of [time, value, inTangent, outTangent] keys");
    // Emptied first so that keys from an earlier read do not mix with the new ones. An invalid key
    // ends the read with the keys before it already added.
    value = Curve{};
    for (const Json& key : j) {
        float k[4] = {0, 0, 0, 0};
        // A two-number key fails the first attempt on its length, before `k` is touched, so both
        // tangents are still 0 when the second attempt fills in time and value.
        if (!(ReadFloats(key, k, 4) || ReadFloats(key, k, 2)))
            return ctx.Fail("expected a key [time, value] or [time, value, inTangent, outTangent], got " +
                            Describe(key));
        value.AddKey({k[0], k[1], k[2], k[3]});
    }
    return true;
}

// --- references ----------------------------------------------------------------------------------------

bool ReadObjectPath(const Json& j, std::string& path, ReadContext& ctx) {
    // An empty path together with true means null, that is, no reference. Empty text is refused
    // below, so callers can take an empty path to mean null and nothing else.
    path.clear();
    if (j.is_null()) return true;
    if (!j.is_string() || j.get<std::string>().empty())
        return ctx.Fail("expected an object path such as \"Parent/Child\", or null, got " + Describe(j));
    path = j.get<std::string>();
    return true;
}

bool FieldTraits<Ref<SceneObject>>::Read(const Json& j, Ref<SceneObject>& value, ReadContext& ctx) {
    value.Reset();
    std::string path;
    if (!ReadObjectPath(j, path, ctx)) return false;
    // The binder holds a reference to the field itself, so the field must stay at its address
    // until the binder has run. Until then the reference reads empty. An empty string returned by
    // the binder means there was no problem.
    if (!path.empty())
        ctx.DeferReference(path, [&value](SceneObject& object) {
            value = &object;
            return std::string();
        });
    return true;
}

bool FieldTraits<TemplateRef>::Read(const Json& j, TemplateRef& value, ReadContext& ctx) {
    value = {};
    if (j.is_null()) return true;
    if (!j.is_string()) return ctx.Fail("expected a template path, got " + Describe(j));
    value.path = j.get<std::string>();
    // Unlike an object path, a template is loaded on the spot, so a bad path is reported while the
    // context still names the field that holds it.
    value.resource = ctx.resources.Load(value.path);
    if (!value.resource) return ctx.Fail(ctx.resources.LastError());
    return true;
}

bool ReadEnumValue(const Json& j, const std::vector<std::string>& names, int& index, ReadContext& ctx) {
    std::string choices;
    // The list of choices is built up front because both error messages below use it. A value may
    // be given by name or by position: with the names Idle and Walk, "Walk" and 1 both give index
    // 1, while 2 is refused.
    for (const std::string& n : names) choices += (choices.empty() ? "" : ", ") + n;
    if (j.is_string()) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == j.get<std::string>()) {
                index = static_cast<int>(i);
                return true;
            }
        return ctx.Fail("unknown value " + j.dump() + " (one of: " + choices + ")");
    }
    if (j.is_number_integer() && j.get<int64_t>() >= 0 &&
        j.get<int64_t>() < static_cast<int64_t>(names.size())) {
        index = j.get<int>();
        return true;
    }
    return ctx.Fail("expected one of: " + choices + "; got " + Describe(j));
}

bool ReadRecord(const Json& j, void* self, const std::vector<FieldInfo>& fields, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Fail("expected an object, got " + Describe(j));
    // Nested names are built from this prefix, so the member "delay" of "spawn" is reported as
    // "spawn.delay". The prefix is put back after success only; after a failure the message has
    // already been composed. Members absent from the JSON are not touched and keep their current
    // values.
    const std::string outer = ctx.field;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* field = nullptr;
        for (const FieldInfo& f : fields)
            if (f.name == it.key()) field = &f;
        ctx.field = outer + "." + it.key();
        if (!field) return ctx.Fail("unknown field");
        if (!field->read(self, *it, ctx)) return false;
    }
    ctx.field = outer;
    return true;
}

// --- operations ------------------------------------------------------------------------------------------

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Bool:
            return "true or false";
        case ArgKind::Int:
            return "a whole number";
        case ArgKind::Float:
            return "a number";
        case ArgKind::String:
            return "text";
    }
    return "?";
}

bool ReadArg(const Json& j, ArgKind kind, Arg& arg, ReadContext& ctx) {
    // Starts from a fresh argument so that nothing from an earlier read remains in the members
    // that this kind does not use.
    arg = Arg{};
    arg.kind = kind;
    bool ok = false;
    switch (kind) {
        case ArgKind::None:
            ok = j.is_null();
            break;
        case ArgKind::Bool:
            // The comma expression stores the value and then yields true. Without it, a perfectly
            // valid JSON false would be taken for an argument of the wrong type.
            ok = j.is_boolean() && (arg.b = j.get<bool>(), true);
            break;
        case ArgKind::Int:
            ok = j.is_number_integer() && j.get<int64_t>() >= std::numeric_limits<int>::min() &&
                 j.get<int64_t>() <= std::numeric_limits<int>::max();
            if (ok) arg.i = j.get<int>();
            break;
        case ArgKind::Float:
            ok = ReadFloat(j, arg.f);
            break;
        case ArgKind::String:
            ok = j.is_string() && (arg.s = j.get<std::string>(), true);
            break;
    }
    if (!ok)
        return ctx.Fail(std::string("the operation takes ") + ArgKindName(kind) + ", got " + Describe(j));
    return true;
}

const FieldInfo* ClassInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

// The pointer leads into this description's own list. Actions hold on to it until they run, so the
// list must not change once scene data has been read.
const OperationInfo* ClassInfo::FindOperation(std::string_view operationName) const {
    for (const OperationInfo& o : operations)
        if (o.name == operationName) return &o;
    return nullptr;
}

void TypeRegistry::Store(ClassInfo info) {
    for (const FieldInfo& f : info.fields)
        if (f.name == "type" || f.name == "enabled") {
            std::fprintf(stderr, "%s: a field may not be called '%s'\n", info.name.c_str(), f.name.c_str());
            std::abort();  // a programming error in a class description, caught by any test that registers it
        }
    const std::string name = info.name;
    // Storing a name a second time replaces the earlier description, so registration belongs
    // before any reading that keeps pointers into it.
    classes_[name] = std::move(info);
}

const ClassInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = classes_.find(std::string(name));
    return it == classes_.end() ? nullptr : &it->second;
}

bool TypeRegistry::Call(Component& component, std::string_view operation, const Arg& arg) const {
    const ClassInfo* info = Of(component);
    const OperationInfo* op = info ? info->FindOperation(operation) : nullptr;
    // The argument kind must match exactly and nothing is converted: an Int argument for an
    // operation that takes a Float is refused, just like an unknown operation or an unregistered
    // class.
    if (!op || op->arg != arg.kind) return false;
    op->call(info->self(component), arg);
    return true;
}

void TypeRegistry::CheckRules(
    Component& component,
    const std::function<void(std::string_view field, const std::string& what)>& visit) const {
    const ClassInfo* info = Of(component);
    if (!info) return;
    // Turns the component into the pointer that the class's own functions expect. Every rule is
    // then tried, so one broken rule does not hide the next; an empty text means the rule holds.
    const void* self = info->self(component);
    for (const RuleInfo& rule : info->rules)
        if (const std::string what = rule.check(self); !what.empty()) visit(rule.field, what);
}

// --- action lists ------------------------------------------------------------------------------------------

namespace {

bool ReadAction(const Json& j, Action& action, ReadContext& ctx) {
    if (!j.is_object() || !j.contains("target"))
        return ctx.Fail(
            "an action is {\"target\": path, and one of \"setActive\", \"enable\", \"disable\", \"call\"}");
    std::string path;
    if (!ReadObjectPath(j["target"], path, ctx)) return false;
    if (path.empty()) return ctx.Fail("an action needs a target object");
    std::string componentType;
    // Counts the keys that say what to do. Two of them would silently overwrite each other's kind
    // and value, and with none the kind would be left unset, so anything but one is refused after
    // the loop.
    int verbs = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "target" || key == "arg") continue;
        ++verbs;
        if (key == "setActive") {
            if (!it->is_boolean()) return ctx.Fail("\"setActive\" takes true or false");
            action.kind = Action::Kind::SetActive;
            action.value = it->get<bool>();
        } else if (key == "enable" || key == "disable") {
            if (!it->is_string()) return ctx.Fail("\"" + key + "\" takes a component type");
            action.kind = Action::Kind::SetEnabled;
            action.value = key == "enable";
            componentType = it->get<std::string>();
        } else if (key == "call") {
            // A value that is not text becomes an empty string, has no dot, and so gets the same
            // message as malformed text. The first dot splits: "Door.Open" gives the component
            // type Door and the operation Open.
            const std::string text = it->is_string() ? it->get<std::string>() : std::string();
            const std::size_t dot = text.find('.');
            if (dot == std::string::npos) return ctx.Fail("\"call\" takes \"ComponentType.Operation\"");
            action.kind = Action::Kind::Call;
            componentType = text.substr(0, dot);
            const ClassInfo* info = ctx.types.Find(componentType);
            if (!info) return ctx.Fail("unknown component type '" + componentType + "'");
            action.operation = info->FindOperation(text.substr(dot + 1));
            if (!action.operation)
                return ctx.Fail(componentType + " has no operation '" + text.substr(dot + 1) + "'");
            // A default-constructed Json is null, which ReadArg accepts for operations without an
            // argument. For the others, a missing "arg" is reported as the wrong type.
            const Json noArg;
            if (!ReadArg(j.contains("arg") ? j["arg"] : noArg, action.operation->arg, action.arg, ctx))
                return false;
        } else {
            return ctx.Fail("unknown action key '" + key + "'");
        }
    }
    if (verbs != 1)
        return ctx.Fail("an action does exactly one of \"setActive\", \"enable\", \"disable\", \"call\"");
    // The loop skips "arg" because members may come in any order; whether it belongs there can be
    // told only once the kind is settled.
    if (j.contains("arg") && action.kind != Action::Kind::Call)
        return ctx.Fail("\"arg\" belongs to \"call\"");
    if (!componentType.empty()) {
        action.classInfo = ctx.types.Find(componentType);
        if (!action.classInfo) return ctx.Fail("unknown component type '" + componentType + "'");
    }
    // The type name is captured by value because it is a local, and the action by reference
    // because it is what gets filled in. Whether the object really has the component can be
    // checked only here, when the object is at hand.
    ctx.DeferReference(path, [&action, componentType](SceneObject& object) -> std::string {
        action.target = &object;
        if (componentType.empty()) return {};
        Component* c = object.GetComponent(componentType);
        if (!c) return "the object has no " + componentType;
        action.component = c;
        return {};
    });
    return true;
}

}  // namespace

bool FieldTraits<ActionList>::Read(const Json& j, ActionList& value, ReadContext& ctx) {
    if (!j.is_array()) return ctx.Fail("expected a list of actions");
    value.actions.clear();
    // All actions are created before the first is read, since each binder keeps a reference to its
    // action. Growing the vector one by one would move them and leave those references dangling.
    // For the same reason the list must stay unchanged until binding is done.
    value.actions.resize(j.size());
    const std::string outer = ctx.field;
    for (std::size_t i = 0; i < j.size(); ++i) {
        ctx.field = outer + "[" + std::to_string(i) + "]";
        if (!ReadAction(j[i], value.actions[i], ctx)) return false;
    }
    ctx.field = outer;
    return true;
}

void ActionList::Run() const {
    for (const Action& a : actions) {
        SceneObject* target = a.target.Get();
        // Checked immediately before each action, because an earlier one in the same list may have
        // destroyed this target. A lost target skips its own action and the rest still run.
        if (!target || target->IsDestroyPending()) continue;
        switch (a.kind) {
            case Action::Kind::SetActive:
                target->SetActive(a.value);
                break;
            case Action::Kind::SetEnabled:
                if (Component* c = a.component.Get()) c->SetEnabled(a.value);
                break;
            case Action::Kind::Call:
                // The component is looked at separately from its object, since it can be gone
                // while the object lives on. ReadAction sets the operation and the class
                // description together for this kind, so neither is null here.
                if (Component* c = a.component.Get()) a.operation->call(a.classInfo->self(*c), a.arg);
                break;
        }
    }
}

}  // namespace stepstone
