#pragma once

namespace engine {

class ComponentRegistry;

// Registers the audio components under their class names for content files.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine
