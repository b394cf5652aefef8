#pragma once
// Registered fields and operations of component classes.
//
// Each component class describes itself once, in its own file:
//
//     void Door::Reflect(ClassBuilder<Door>& c) {
//         c.Field("openSpeed", &Door::openSpeed);
//         c.Field("animator", &Door::animator).Required();  // Ref<Animator>: an object path in the data
//         c.Operation("Open", &Door::Open);              // callable by timed calls, actions and animation
//         events
//     }
//
// and the game lists its classes in one place (`TypeRegistry::Add<Door>()`). Scene data sets fields by
// these names; unknown names, wrong types and dangling references are rejected with the file, the object
// and the field named. What the data must hold beyond its types (`Required` fields, `Rule`s) is declared
// here too, and checked both by the piece when it starts and by the level-file test.

#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace stepstone {

using Json = nlohmann::json;
class Resources;
struct Resource;
class SceneObject;
struct ClassInfo;
class TypeRegistry;

// What the reader of one file knows while it sets fields. Object references are bound after every
// object of the file exists, so a field may name an object that comes later in the file.
class ReadContext {
  public:
    ReadContext(std::string fileName, Resources& resourceLoader, const TypeRegistry& registry)
        : file(std::move(fileName)), resources(resourceLoader), types(registry) {}

    // Binds a resolved object; returns an empty text or the reason it does not fit.
    using Binder = std::function<std::string(SceneObject&)>;

    // Records the error (the first one wins) and returns false, so readers can `return ctx.Fail(...)`.
    bool Fail(std::string_view message);
    void DeferReference(std::string path, Binder bind);

    std::string file;        // as shown in messages, relative to the game data folder
    std::string objectPath;  // object being read
    std::string field;       // field being read ("Class.field")
    std::string error;
    Resources& resources;
    const TypeRegistry& types;

    struct Pending {
        std::string path, objectPath, field;
        Binder bind;
    };
    std::vector<Pending> pending;
};

// Small JSON accessors, so that headers need only the forward declaration of the JSON type.
namespace json_access {
bool IsNull(const Json& j);
bool IsArray(const Json& j);
bool IsObject(const Json& j);
bool IsString(const Json& j);
std::size_t Size(const Json& j);
const Json& At(const Json& j, std::size_t index);
std::string Describe(const Json& j);  // short rendering for messages
// A finite number that fits a float; false for anything else.
bool ReadFloat(const Json& j, float& value);
// Calls visit(key, value) for each member of an object, stopping at the first false.
bool ForEachMember(const Json& j, const std::function<bool(const std::string&, const Json&)>& visit);
}  // namespace json_access

// --- field types -------------------------------------------------------------------------------

template <class T, class Enable = void>
struct FieldTraits;  // Read(json, value, ctx) -> bool; TypeName(); optionally Animate(value, channel, x) ->
                     // bool

#define STEPSTONE_SCALAR_FIELD(Type)                                         \
    template <>                                                              \
    struct FieldTraits<Type> {                                               \
        static const char* TypeName();                                       \
        static bool Read(const Json& j, Type& value, ReadContext& ctx);      \
        static bool Animate(Type& value, std::string_view channel, float x); \
    };
STEPSTONE_SCALAR_FIELD(bool)
STEPSTONE_SCALAR_FIELD(int)
STEPSTONE_SCALAR_FIELD(float)
STEPSTONE_SCALAR_FIELD(Vec2)
STEPSTONE_SCALAR_FIELD(Vec3)
STEPSTONE_SCALAR_FIELD(Color)
#undef STEPSTONE_SCALAR_FIELD

template <>
struct FieldTraits<std::string> {
    static const char* TypeName();
    static bool Read(const Json& j, std::string& value, ReadContext& ctx);
};
// Rotations are written as Euler angle triples in degrees.
template <>
struct FieldTraits<Quat> {
    static const char* TypeName();
    static bool Read(const Json& j, Quat& value, ReadContext& ctx);
};
// Curves: a list of [time, value, inTangent, outTangent] keys.
template <>
struct FieldTraits<Curve> {
    static const char* TypeName();
    static bool Read(const Json& j, Curve& value, ReadContext& ctx);
};

// References: an object path ("Canvas/Panel/Button") or null.
bool ReadObjectPath(const Json& j, std::string& path, ReadContext& ctx);

template <>
struct FieldTraits<Ref<SceneObject>> {
    static const char* TypeName() { return "object reference"; }
    static bool Read(const Json& j, Ref<SceneObject>& value, ReadContext& ctx);
};

template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static const char* TypeName() { return "component reference"; }
    static bool Read(const Json& j, Ref<T>& value, ReadContext& ctx);
};

// A template in the resources folder, checked to exist when the data is read.
struct TemplateRef {
    std::string path;
    const Resource* resource = nullptr;
    explicit operator bool() const { return resource != nullptr; }
};
template <>
struct FieldTraits<TemplateRef> {
    static const char* TypeName() { return "template path"; }
    static bool Read(const Json& j, TemplateRef& value, ReadContext& ctx);
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static const char* TypeName() { return "list"; }
    static bool Read(const Json& j, std::vector<T>& value, ReadContext& ctx) {
        if (!json_access::IsArray(j)) return ctx.Fail("expected a list, got " + json_access::Describe(j));
        value.clear();
        value.resize(json_access::Size(j));  // sized first: deferred references point into the elements
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string outer = ctx.field;
            ctx.field = outer + "[" + std::to_string(i) + "]";
            const bool ok = FieldTraits<T>::Read(json_access::At(j, i), value[i], ctx);
            ctx.field = outer;
            if (!ok) return false;
        }
        return true;
    }
};

// --- operations ----------------------------------------------------------------------------------

enum class ArgKind { None, Bool, Int, Float, String };
const char* ArgKindName(ArgKind kind);

struct Arg {
    ArgKind kind = ArgKind::None;
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
};
// Reads an argument of the given kind from data (null for None).
bool ReadArg(const Json& j, ArgKind kind, Arg& arg, ReadContext& ctx);

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(void* self, const Arg& arg)> call;
};

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<bool(void* self, const Json& value, ReadContext& ctx)> read;
    // Empty when the field cannot be driven by animation curves.
    std::function<bool(void* self, std::string_view channel, float value)> animate;
};

// A rule the level data of a class keeps beyond what its fields' types check (a reference that must be
// set, a value in range, a child the piece needs): the field it is about and what is wrong, if anything.
struct RuleInfo {
    std::string field;
    std::function<std::string(const void* self)> check;  // empty when the rule is kept
};

namespace detail {
template <class T>
concept Animatable = requires(T& v, std::string_view c, float x) {
    FieldTraits<T>::Animate(v, c, x);
};

template <class A>
constexpr ArgKind ArgKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, int> || std::is_enum_v<D>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        return ArgKind::String;
    else
        static_assert(sizeof(D) == 0, "operations take no argument or one bool, int, enum, float or text");
}

template <class A>
decltype(auto) ArgValue(const Arg& arg) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return arg.b;
    else if constexpr (std::is_same_v<D, int>)
        return arg.i;
    else if constexpr (std::is_enum_v<D>)
        return static_cast<D>(arg.i);
    else if constexpr (std::is_same_v<D, float>)
        return arg.f;
    else if constexpr (std::is_same_v<D, std::string_view>)
        return std::string_view(arg.s);
    else
        return (arg.s);
}

// Argument list of a member function pointer or of a lambda's call operator.
template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...)> {
    using Args = std::tuple<A...>;
    static constexpr bool member = true;
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) const> {
    using Args = std::tuple<A...>;
    static constexpr bool member = true;
};
}  // namespace detail

// --- class descriptions --------------------------------------------------------------------------

template <class T>
class ClassBuilder {
  public:
    // What `Field` returns, to mark the field as one the data must set.
    template <class M, class C>
    struct FieldMark {
        ClassBuilder& builder;
        std::string name;
        M C::*member;
        void Required() const {
            builder.Rule(name, [m = member](const T& self) { return self.*m ? "" : "not set"; });
        }
    };

    template <class M, class C>
    requires std::is_base_of_v<C, T> FieldMark<M, C> Field(std::string name, M C::*member) {
        const FieldMark<M, C> mark{*this, name, member};
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldTraits<M>::TypeName();
        f.read = [member](void* self, const Json& j, ReadContext& ctx) {
            return FieldTraits<M>::Read(j, static_cast<T*>(self)->*member, ctx);
        };
        if constexpr (detail::Animatable<M>)
            f.animate = [member](void* self, std::string_view channel, float x) {
                return FieldTraits<M>::Animate(static_cast<T*>(self)->*member, channel, x);
            };
        fields.push_back(std::move(f));
        return mark;
    }

    // An enumeration written by name (or by its number) in the data.
    template <class E, class C>
    requires std::is_enum_v<E> && std::is_base_of_v<C, T>
    void Field(std::string name, E C::*member, std::initializer_list<const char*> names) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = "enumeration";
        std::vector<std::string> table(names.begin(), names.end());
        f.read = [member, table](void* self, const Json& j, ReadContext& ctx) {
            int index = 0;
            if (!ReadEnum(j, table, index, ctx)) return false;
            static_cast<T*>(self)->*member = static_cast<E>(index);
            return true;
        };
        fields.push_back(std::move(f));
    }

    // A rule of the class's level data: `check(const T&)` returns what is wrong with `field`, or an
    // empty text. Checked when the piece starts and by the level-file test.
    template <class F>
    void Rule(std::string field, F check) {
        rules.push_back({std::move(field), [check](const void* self) -> std::string {
                             return check(*static_cast<const T*>(self));
                         }});
    }

    // A member function or a lambda taking (T&) or (T&, argument).
    template <class F>
    void Operation(std::string name, F function) {
        using Args = typename detail::Signature<F>::Args;
        constexpr bool member = detail::Signature<F>::member && std::is_member_function_pointer_v<F>;
        constexpr std::size_t arity = std::tuple_size_v<Args> - (member ? 0 : 1);
        OperationInfo op;
        op.name = std::move(name);
        if constexpr (arity == 0) {
            op.arg = ArgKind::None;
            op.call = [function](void* self, const Arg&) { std::invoke(function, *static_cast<T*>(self)); };
        } else {
            static_assert(arity == 1, "operations take at most one argument");
            using A = std::tuple_element_t<member ? 0 : 1, Args>;
            op.arg = detail::ArgKindOf<A>();
            op.call = [function](void* self, const Arg& arg) {
                std::invoke(function, *static_cast<T*>(self), detail::ArgValue<A>(arg));
            };
        }
        operations.push_back(std::move(op));
    }

    // Takes over the fields, operations and rules of a registered base class.
    template <class B>
    requires std::is_base_of_v<B, T>
    void Inherit() {
        ClassBuilder<B> base;
        B::Reflect(base);
        for (FieldInfo& f : base.fields) {
            FieldInfo g = f;
            g.read = [r = f.read](void* self, const Json& j, ReadContext& ctx) {
                return r(static_cast<B*>(static_cast<T*>(self)), j, ctx);
            };
            if (f.animate)
                g.animate = [a = f.animate](void* self, std::string_view c, float x) {
                    return a(static_cast<B*>(static_cast<T*>(self)), c, x);
                };
            fields.push_back(std::move(g));
        }
        for (OperationInfo& o : base.operations) {
            OperationInfo p = o;
            p.call = [c = o.call](void* self, const Arg& arg) {
                c(static_cast<B*>(static_cast<T*>(self)), arg);
            };
            operations.push_back(std::move(p));
        }
        for (RuleInfo& r : base.rules)
            rules.push_back({r.field, [c = r.check](const void* self) {
                                 return c(static_cast<const B*>(static_cast<const T*>(self)));
                             }});
    }

    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<RuleInfo> rules;

  private:
    static bool ReadEnum(const Json& j, const std::vector<std::string>& names, int& index, ReadContext& ctx);
};

bool ReadEnumValue(const Json& j, const std::vector<std::string>& names, int& index, ReadContext& ctx);

template <class T>
bool ClassBuilder<T>::ReadEnum(const Json& j, const std::vector<std::string>& names, int& index,
                               ReadContext& ctx) {
    return ReadEnumValue(j, names, index, ctx);
}

// Plain data records used as field values (a sound entry, a key frame): `static void
// Reflect(ClassBuilder<S>&)`.
template <class S>
concept ReflectedStruct = !std::is_base_of_v<Component, S> && requires(ClassBuilder<S> & b) {
    S::Reflect(b);
};

bool ReadRecord(const Json& j, void* self, const std::vector<FieldInfo>& fields, ReadContext& ctx);

template <ReflectedStruct S>
struct FieldTraits<S> {
    static const char* TypeName() { return "record"; }
    static bool Read(const Json& j, S& value, ReadContext& ctx) {
        ClassBuilder<S> b;
        S::Reflect(b);
        return ReadRecord(j, &value, b.fields, ctx);
    }
};

struct ClassInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::function<void*(Component&)> self;  // the component as its own class, for fields and operations
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<RuleInfo> rules;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const OperationInfo* FindOperation(std::string_view operationName) const;
};

class TypeRegistry {
  public:
    template <class T>
    void Add() {
        ClassBuilder<T> b;
        T::Reflect(b);
        ClassInfo info;
        info.name = T::TypeName;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        info.self = [](Component& c) -> void* { return static_cast<T*>(&c); };
        info.fields = std::move(b.fields);
        info.operations = std::move(b.operations);
        info.rules = std::move(b.rules);
        Store(std::move(info));
    }
    const ClassInfo* Find(std::string_view name) const;
    const ClassInfo* Of(const Component& component) const { return Find(component.GetTypeName()); }
    // Calls a registered operation on a component; false when the class or operation is unknown
    // or the argument kind does not match.
    bool Call(Component& component, std::string_view operation, const Arg& arg = {}) const;
    // Calls visit(field, what is wrong) for each rule of its class that the component breaks.
    void CheckRules(Component& component,
                    const std::function<void(std::string_view field, const std::string& what)>& visit) const;

  private:
    // "type" and "enabled" are taken by the component itself in scene data.
    void Store(ClassInfo info);

    std::unordered_map<std::string, ClassInfo> classes_;
};

// --- action lists ------------------------------------------------------------------------------

// One step of an action list set in scene data:
//   {"target": "Door", "setActive": true}
//   {"target": "Door", "enable": "Door"}            {"target": "Door", "disable": "Door"}
//   {"target": "Door", "call": "Door.Open"}         {"target": "HUD", "call": "GameplayUI.ShowKeys", "arg":
//   2}
struct Action {
    enum class Kind { SetActive, SetEnabled, Call };
    Kind kind = Kind::SetActive;
    Ref<SceneObject> target;
    Ref<Component> component;
    const ClassInfo* classInfo = nullptr;
    const OperationInfo* operation = nullptr;
    bool value = false;
    Arg arg;
};

struct ActionList {
    std::vector<Action> actions;
    // Runs the steps in order; steps whose object has since been destroyed are skipped.
    void Run() const;
    bool Empty() const { return actions.empty(); }
};

template <>
struct FieldTraits<ActionList> {
    static const char* TypeName() { return "action list"; }
    static bool Read(const Json& j, ActionList& value, ReadContext& ctx);
};

template <class T>
bool FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>>::Read(const Json& j,
                                                                                  Ref<T>& value,
                                                                                  ReadContext& ctx) {
    value.Reset();
    std::string path;
    if (!ReadObjectPath(j, path, ctx)) return false;
    if (path.empty()) return true;
    ctx.DeferReference(path, [&value](SceneObject& object) -> std::string {
        T* component = object.GetComponent<T>();
        if (!component) {
            if constexpr (requires { T::TypeName; })
                return std::string("the object has no ") + T::TypeName;
            else
                return "the object has no component of the expected kind";
        }
        value = component;
        return {};
    });
    return true;
}

}  // namespace stepstone
