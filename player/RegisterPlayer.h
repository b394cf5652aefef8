/*
 * Declares the call that adds the character's component types to a registry.
 */
#pragma once

namespace stepstone {

class TypeRegistry;

void RegisterPlayer(TypeRegistry& types);

}  // namespace stepstone
