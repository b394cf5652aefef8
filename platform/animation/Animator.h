#pragma once
// Animation state machines driven by data.
//
// An Animator plays the controller named by its "controller" field, a resources path:
// "Animations/Door" is resources/Animations/Door.json.
//
//     {
//       "parameters": {"Open": "bool", "Wind": 0.0, "Slam": "trigger"},
//       "defaultState": "Closed",
//       "states": {
//         "Closed":  {},
//         "Opening": {"clip": "Animations/DoorSwing", "speed": 2},
//         "Open":    {"clip": {"curves": [{"path": "Hinge", "property": "localEulerAngles.y", "keys": [[0,
//         90]]}]}}, "Rattle":  {"clip": "Animations/DoorRattle", "loop": true}
//       },
//       "transitions": [
//         {"from": "Closed",  "to": "Opening", "when": {"Open": true}},
//         {"from": "Opening", "to": "Open",    "exitTime": 1},
//         {"from": "Open",    "to": "Rattle",  "when": {"Wind": {"greater": 0.5}}},
//         {"from": "any",     "to": "Closed",  "when": {"Slam": true}}
//       ]
//     }
//
// A clip, written inline as a state's "clip" or in a file of its own (resources/Animations/DoorSwing.json):
//
//     {
//       "length": 1,
//       "curves": [
//         {"path": "Hinge", "property": "localEulerAngles.y", "linear": [[0, 0], [1, 90]]},
//         {"path": "Hinge/Lamp", "property": "Light.intensity", "keys": [[0, 0, 0, 4], [0.5, 1, 0, 0]]},
//         {"path": "Hinge/Lamp", "property": "active", "step": [[0, 0], [0.8, 1]]},
//         {"property": "MeshRenderer.color.a", "linear": [[0, 1], [1, 0.2]]}
//       ],
//       "events": [{"time": 0.8, "call": "PlayCreak"}, {"time": 1, "call": "SetLocked", "arg": true}]
//     }
//
// Controller:
//   parameters    name: "bool" | "float" | "trigger", or a literal true/false/number giving a typed default
//                 (bools and floats start false / 0 otherwise).
//   states        name: {"clip": inline clip or clip path, "loop": false, "speed": 1}; a state without a clip
//                 does nothing and counts as finished at once. "any" is not a state name.
//   defaultState  where playback starts; may be left out when there is a single state.
//   transitions   checked in file order once per frame, "any" ones first; the first that holds is taken.
//                 "when" holds every condition: a bool is true/false, a trigger is true (set), a float is
//                 {"greater": x} and/or {"less": x} (strict). "exitTime" (normalized, 1 = end of clip) also
//                 waits until the state has played that far; a transition needs "when", "exitTime" or both.
//                 Triggers named by a transition are consumed when it is taken; other triggers stay set.
//                 "duration" may be given (0 or more) but transitions always cut.
//                 An "any" transition does not restart the state it leads to unless it waits on a trigger.
// Clip:
//   length        seconds; defaults to the latest key or event time.
//   curves        each animates one "property" of the object at "path" (relative to the animator's object,
//                 "" or left out for the object itself, "Child/Sub" deeper). Its keys are one of
//                   "keys":   [time, value, inTangent, outTangent] Hermite keys (tangents in value per
//                   second;
//                             a [time, value] key has flat tangents), as in curve fields of scene data,
//                   "linear": [time, value] keys joined by straight lines,
//                   "step":   [time, value] keys held until the next key.
//                 Properties: localPosition.x|y|z, localEulerAngles.x|y|z (degrees), localScale.x|y|z,
//                 active (value > 0.5 = active), or Component.field[.channel] for a registered component
//                 field that animation can drive ("Light.intensity", "MeshRenderer.color.a").
//   events        {"time": t, "call": "Operation", "arg": value}: calls the registered operation on every
//                 component of the animator's object that has it, each time playback crosses t (once per
//                 loop; an event at 0, and every event of a zero-length clip, fires on entering the state).
//                 "arg" is given when the operation takes one.
//
// Mistakes (unknown keys, wrong types, unknown parameters, states or properties) are reported with the file,
// the state or clip and the key, and leave the animator without a controller. Objects or components missing
// at run time are reported once and their curves skipped.
//
// Timing: entering a state shows its start that frame, time advances from the next one. The controller is
// read in Awake, or on first use when the field is set later. Disabling the animator (or its object) resets
// it to the default state and the parameters to their defaults.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class Animator final : public Component {
    STEPSTONE_COMPONENT(Animator)
  public:
    Animator();
    ~Animator() override;

    static void Reflect(ClassBuilder<Animator>& c);

    std::string controller;     // resources path of the controller, e.g. "Animations/Door"
    bool unscaledTime = false;  // UI panels animate in real time so they still move while the game is paused
    float speed = 1;

    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool v);
    bool GetBool(std::string_view name) const;  // also reads whether a trigger is set
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Jumps to a state; it is entered at the next tick.
    void Play(std::string_view state, float normalizedTime = 0);
    std::string CurrentStateName() const;
    // Seconds of the current state's clip (0 without one), divided by |speed * state speed| when that is not
    // 0.
    float CurrentStateLength() const;
    // Elapsed clip time / clip length; keeps growing past 1 (every loop adds 1). A clip of no length reads 1.
    float NormalizedTime() const;
    bool HasController() const;

    void Awake() override;
    void OnDisable() override;
    // Advanced by the world once per frame after routines, before LateUpdate, only while active and enabled.
    void Tick(float scaledDelta, float unscaledDelta);

  private:
    struct Playback;

    // The parsed controller is a cache of the `controller` field, so reading it is allowed from const
    // getters.
    bool EnsureLoaded() const;
    static void Restart(Playback& p);
    bool Enter();
    bool Advance(double delta);
    void TakeTransition();
    bool FireEvent(int stateIndex, std::size_t eventIndex, uint64_t serial);
    void Bind(int stateIndex);
    void ApplyPose(int stateIndex, float clipTime);
    int FindParameter(std::string_view name, std::string_view types) const;
    void Report(const std::string& key, const std::string& message) const;

    std::unique_ptr<Playback> playback_;
};

}  // namespace stepstone
