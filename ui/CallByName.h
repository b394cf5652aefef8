#pragma once
// Reaching behaviours the UI does not include: the HUD's context buttons call a mechanism's action, and
// the menus call the camera and the games-service reporters, by registered operation name.

#include <string_view>

namespace stepstone {

class SceneObject;
class World;

// Calls the operation on the first component of `object` whose class registers it. False, with the
// object and the operation named in the error log, when none does.
bool CallOperation(SceneObject& object, std::string_view operation);

// Calls the operation on the first live component of the class `typeName` in the world; false when
// there is none (the caller decides whether that is worth a word).
bool CallOnFirstOfType(World& world, std::string_view typeName, std::string_view operation);

}  // namespace stepstone
