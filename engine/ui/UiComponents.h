#pragma once

namespace engine {

class ComponentRegistry;

// Registers the UI components under their class names for content files.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
