#pragma once

#include <cstdint>

namespace engine {

class World;

// Whether the UI of this frame hides the 3D scene whole (an opaque screen over the window). The UI
// pass says so before any system renders, and the renderer then leaves its pass out. A frame the
// UI pass has not spoken for counts as not hidden.
class SceneCover {
public:
    static void Set(World& world, bool hidden);
    static bool Hidden(const World& world);

private:
    uint64_t frame = 0;
    bool hidden = false;
};

}  // namespace engine
