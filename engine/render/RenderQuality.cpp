#include "engine/render/RenderQuality.h"

#include <array>

namespace engine {

std::span<const RenderQuality> RenderQuality::Levels() {
    static constexpr std::array<RenderQuality, 3> kLevels{{
        {1024, 9, 4, 1.0f},
        {1024, 4, 0, 1.0f},
        {512, 1, 0, 0.75f},
    }};
    return kLevels;
}

}  // namespace engine
