// The component classes of sound and haptics.

#include "audio/RegisterAudio.h"

#include "audio/AudioManager.h"
#include "platform/core/Reflection.h"

namespace stepstone {

void RegisterAudio(TypeRegistry& types) {
    types.Add<AudioManager>();
}

}  // namespace stepstone
