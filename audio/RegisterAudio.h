#pragma once

namespace stepstone {

class TypeRegistry;

void RegisterAudio(TypeRegistry& types);

}  // namespace stepstone
