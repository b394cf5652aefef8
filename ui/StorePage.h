#pragma once
// The game's page in the app store, from the services file's `storePage`; nothing happens without one.

namespace stepstone {

class World;

bool OpenStorePage(World& world);

}  // namespace stepstone
