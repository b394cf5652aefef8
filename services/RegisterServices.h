/*
 * Declares the call that adds the online services' component types.
 */
#pragma once

namespace stepstone {

class TypeRegistry;

void RegisterServices(TypeRegistry& types);

}  // namespace stepstone
