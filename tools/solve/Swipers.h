#pragma once
// The castle's swipers: a blade on a post sweeping round at chest height, deadly at every moment. Each
// cell about the post at its level is deadly while the blade passes over the cell's middle lines, where a
// walk along the grid runs; the post's own cell always.

#include <string>
#include <vector>

#include "platform/core/Resources.h"
#include "tools/solve/Hazards.h"

namespace stepstone::solve {

// Reads the swiper a feature's piece makes, if any: `cell` is the block under its post.
bool ReadSwiper(const Json& piece, const std::string& path, const Cell& cell, Level& level,
                std::string* error);
// The cells the swiper `hazard` sweeps, with the stretch of its loop each is deadly in.
void SweptCells(const Level& level, int hazard, const Surface& surface, std::vector<TimedCell>& cells);

}  // namespace stepstone::solve
