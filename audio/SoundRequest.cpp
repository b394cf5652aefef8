/*
 * Looks the audio manager up on each call, so a request goes to whichever instance is current.
 */
#include "audio/SoundRequest.h"

#include "audio/AudioManager.h"

namespace stepstone {

void PlaySound(std::string_view name) {
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play(name);
}

void StopSound(std::string_view name) {
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->Stop(name);
}

}  // namespace stepstone
