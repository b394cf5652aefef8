/*
 * Declares the mechanisms' registration entry point; the reference parameter needs only a forward
 * declaration.
 */
#pragma once

namespace stepstone {

class TypeRegistry;

void RegisterMechanics(TypeRegistry& types);

}  // namespace stepstone
