#pragma once
// An animator controller as read from its data file: parameters, states with their clips, and the
// transitions between them. Shared between animators and never changed after loading; the format is
// described in Animator.h.

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Curve.h"
#include "platform/core/Reflection.h"
#include "platform/core/Resources.h"

namespace stepstone::animation {

enum class ParamType { Float, Bool, Trigger };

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

const char* ParamTypeName(ParamType type);

// Shortest text that reads back as the same float: 0.3 rather than 0.30000001192092896.
std::string Number(float v);

// Reads one controller file; null with *error set (file, place and problem) when it does not hold one.
std::shared_ptr<const AnimatorController> ReadController(Resources& resources, const TypeRegistry& types,
                                                         const Resource& file, std::string* error);

}  // namespace stepstone::animation
