#include "game/GameComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/core/SaveManager.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    registry.Register<SaveManager>("SaveManager");
}
