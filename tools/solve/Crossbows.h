#pragma once
// The castle's crossbows: each shot looses a new arrow that flies along the bow's line at chest height,
// as a cannon's ball does, to the first block in its way.

#include <string>

#include "platform/core/Resources.h"
#include "tools/solve/Hazards.h"

namespace stepstone::solve {

// Reads the crossbow a feature's piece makes, if any: `cell` is the block under it, `yaw` its turn about
// the vertical in degrees.
bool ReadCrossbow(Resources& resources, const Json& piece, const std::string& path, const Cell& cell,
                  double yaw, Level& level, std::string* error);

}  // namespace stepstone::solve
