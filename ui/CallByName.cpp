/*
 * Finds a component by searching an object or the whole scene, then runs one of its registered
 * operations by name. Both entry points hand back the result of world.types.Call, so false can
 * also come from the call itself.
 */
#include "ui/CallByName.h"

#include <string>

#include "platform/core/World.h"

namespace stepstone {
namespace {

Component* FindOfType(SceneObject& object, std::string_view typeName) {
    // An inactive or dying object ends the search for its whole subtree.
    if (!object.ActiveInHierarchy() || object.IsDestroyPending()) return nullptr;
    // A disabled match is passed over, and the search goes on into the children.
    if (Component* c = object.GetComponent(typeName); c && c->IsEnabled()) return c;
    for (SceneObject* child : object.Children())
        if (Component* c = FindOfType(*child, typeName)) return c;
    return nullptr;
}

}  // namespace

bool CallOperation(SceneObject& object, std::string_view operation) {
    World& world = object.GetWorld();
    for (const auto& component : object.Components()) {
        const ClassInfo* info = world.types.Of(*component);
        if (info && info->FindOperation(operation)) return world.types.Call(*component, operation);
    }
    world.LogError("'" + object.name + "' has no component with the operation " + std::string(operation));
    return false;
}

bool CallOnFirstOfType(World& world, std::string_view typeName, std::string_view operation) {
    for (SceneObject* root : world.RootObjects())
        if (Component* c = FindOfType(*root, typeName)) return world.types.Call(*c, operation);
    return false;
}

}  // namespace stepstone
