#pragma once

namespace stepstone {

class TypeRegistry;

// The runtime's own components (drawing, sound, colliders, animation), registered in every world.
void RegisterRuntimeTypes(TypeRegistry& types);

}  // namespace stepstone
