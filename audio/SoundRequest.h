#pragma once
// The game's one way to ask for a sound by name (the lookup and the settings gate are the audio
// manager's). A scene run without the boot scene has no audio manager; it is then silent.
//     PlaySound("door");

#include <string_view>

namespace stepstone {

void PlaySound(std::string_view name);
void StopSound(std::string_view name);

}  // namespace stepstone
