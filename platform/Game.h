#pragma once
// What the game hands the runtime: its component classes. Defined by the game, called once per world
// by the executable (the runtime's own components are registered by the world itself).

namespace stepstone {

class TypeRegistry;

void RegisterGameTypes(TypeRegistry& types);

}  // namespace stepstone
