#pragma once
// Reads a shipped level file into the solver's model, through the game's own data reader.

#include <string>

#include "tools/solve/Model.h"

namespace stepstone::solve {

// False and *error (naming the file, the object and the field) when the level cannot be modelled.
bool ReadLevel(const std::string& file, Level& level, std::string* error);

}  // namespace stepstone::solve
