#include "engine/render/RenderQuality.h"

#include <array>

namespace engine {

std::span<const RenderQuality> RenderQuality::Levels() {
    static constexpr std::array<RenderQuality, 3> kLevels{{
        {1024, 9, 4},
        {1024, 4, 0},
        {512, 1, 0},
    }};
    return kLevels;
}

}  // namespace engine
