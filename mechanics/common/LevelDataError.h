#pragma once
// A mechanism missing a piece of its level data says so with the level file, its object and the field,
// and carries on without it: the level keeps running.

#include <string_view>

namespace stepstone {

class Component;

void LevelDataError(const Component& component, std::string_view field, std::string_view what);

}  // namespace stepstone
