#pragma once
// The sound and haptic requests of the menus and the HUD, in one place. Every button handler starts
// with ClickFeedback: a medium haptic when the vibration setting is on, then the "click" sound.
// Until the audio classes join the game these requests do nothing.

#include <string_view>

namespace stepstone {

class World;

void ClickFeedback(World& world);
// A medium haptic when the vibration setting is on, without a sound (the key counter's).
void MediumHaptic(World& world);
// A named sound of the game's sound list ("laseui").
void PlayUISound(World& world, std::string_view name);
// Starts or stops the music for the current music setting.
void CheckMusic(World& world);

}  // namespace stepstone
