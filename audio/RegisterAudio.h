#pragma once
// Registers every component class this folder declares; the build writes its body from the classes
// marked STEPSTONE_COMPONENT in the folder's headers (game/CMakeLists.txt).

namespace stepstone {

class TypeRegistry;

void RegisterAudio(TypeRegistry& types);

}  // namespace stepstone
