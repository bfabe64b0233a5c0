/*
 * Binds the content type name "AudioSource" to its class in the caller's registry.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/ComponentRegistry.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry& registry) {
    registry.Register<AudioSource>("AudioSource");
}

}  // namespace engine
