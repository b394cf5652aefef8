#pragma once
// A mechanism missing a piece of its level data says so with the level file, its object and the field,
// and carries on without it: the level keeps running.

#include <string_view>

namespace stepstone {

class Component;
class World;

void LevelDataError(const Component& component, std::string_view field, std::string_view what);

// Whether anything in the world moves the ground, so that risen blocks and steps join the walkable area.
bool LevelChangesGround(const World& world);

// Says so for each rule its class declares in `Reflect` that the piece breaks.
void CheckLevelData(Component& component);

}  // namespace stepstone
