#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

namespace engine {

class World;

// What the UI of this frame hides of the 3D scene: all of it (an opaque screen over the window),
// or rects the UI paints opaque (a window's panel), in window pixels (min.xy, max.xy, y up). The
// UI pass says so before any system renders, and the renderer then leaves out its pass, or the
// pixels under those rects. A frame the UI pass has not spoken for hides nothing.
class SceneCover {
public:
    static void Set(World& world, bool hidden, std::span<const glm::vec4> rects = {});
    static bool Hidden(const World& world);
    static std::span<const glm::vec4> HiddenRects(const World& world);

private:
    static const SceneCover* ThisFrame(const World& world);

    uint64_t frame = 0;
    bool hidden = false;
    std::vector<glm::vec4> rects;
};

}  // namespace engine
