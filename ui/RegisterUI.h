/*
 * Lets a caller register the menu components without including their headers.
 */
#pragma once

namespace stepstone {

class TypeRegistry;

void RegisterUI(TypeRegistry& types);

}  // namespace stepstone
