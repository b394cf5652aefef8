/*
 * Declares the call that adds the flow's component classes to a registry.
 */
#pragma once

namespace stepstone {

class TypeRegistry;

void RegisterFlow(TypeRegistry& types);

}  // namespace stepstone
