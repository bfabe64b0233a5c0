#include "engine/ui/SceneCover.h"

#include <memory>

#include "engine/core/World.h"

namespace engine {

void SceneCover::Set(World& world, bool hidden) {
    SceneCover* cover = world.services.Get<SceneCover>();
    if (!cover) {
        cover = world.services.Set(std::make_unique<SceneCover>());
    }
    cover->frame = world.time.frameCount;
    cover->hidden = hidden;
}

bool SceneCover::Hidden(const World& world) {
    const SceneCover* cover = world.services.Get<SceneCover>();
    return cover && cover->hidden && cover->frame == world.time.frameCount;
}

}  // namespace engine
