/*
 * Passes the UI's report of hidden scene areas to its readers through one object kept in the
 * world's services. Set stamps it with the frame number, and ThisFrame rejects any other stamp, so
 * old reports lapse without being cleared.
 */
#include "engine/ui/SceneCover.h"

#include <memory>

#include "engine/core/World.h"

namespace engine {

void SceneCover::Set(World& world, bool hidden, std::span<const glm::vec4> rects) {
    SceneCover* cover = world.services.Get<SceneCover>();
    if (!cover) {
        cover = world.services.Set(std::make_unique<SceneCover>());
    }
    cover->frame = world.time.frameCount;
    cover->hidden = hidden;
    // Replaces any earlier report, so the last Set of a frame wins.
    cover->rects.assign(rects.begin(), rects.end());
}

const SceneCover* SceneCover::ThisFrame(const World& world) {
    const SceneCover* cover = world.services.Get<SceneCover>();
    return cover && cover->frame == world.time.frameCount ? cover : nullptr;
}

bool SceneCover::Hidden(const World& world) {
    const SceneCover* cover = ThisFrame(world);
    return cover && cover->hidden;
}

std::span<const glm::vec4> SceneCover::HiddenRects(const World& world) {
    const SceneCover* cover = ThisFrame(world);
    // The span views the stored vector, so it must not be kept past the next Set.
    return cover ? std::span<const glm::vec4>(cover->rects) : std::span<const glm::vec4>();
}

}  // namespace engine
