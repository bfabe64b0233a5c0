#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers every game component type under the name content files use.
void RegisterGameComponents(engine::ComponentRegistry& registry);
