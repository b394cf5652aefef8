#pragma once
// Level data that a mechanism cannot work with is logged with the level's file, the object and the
// field; the mechanism then does without that part and the level plays on.

#include <string_view>

namespace stepstone {

class Component;

void LogLevelDataError(const Component& component, std::string_view field, std::string_view what);

}  // namespace stepstone
