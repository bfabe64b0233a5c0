#include "engine/render/RenderQuality.h"

#include <array>

namespace engine {

std::span<const RenderQuality> RenderQuality::Levels() {
    static constexpr std::array<RenderQuality, 4> kLevels{{
        {1024, 9, 4, 1.0f, true},
        {1024, 4, 0, 1.0f, true},
        {512, 1, 0, 0.75f, true},
        {512, 1, 0, 0.6f, false},
    }};
    return kLevels;
}

}  // namespace engine
