#include "engine/render/RenderQuality.h"

#include <array>

namespace engine {

std::span<const RenderQuality> RenderQuality::Levels() {
    static constexpr std::array<RenderQuality, 4> kLevels{{
        {1024, 9, 4, 1.0f},
        {1024, 4, 0, 1.0f},
        {512, 1, 0, 0.75f},
        {512, 1, 0, 0.6f},
    }};
    return kLevels;
}

}  // namespace engine
