/*
 * Serves a fixed quality table from static storage, so the returned span stays valid; rows follow
 * RenderQuality's field order.
 */
#include "engine/render/RenderQuality.h"

#include <array>

namespace engine {

std::span<const RenderQuality> RenderQuality::Levels() {
    static constexpr std::array<RenderQuality, 4> kLevels{{
        {1024, 4, 0, 1.0f, true, true},
        {1024, 4, 0, 1.0f, true, false},
        {512, 1, 0, 0.75f, true, false},
        {512, 1, 0, 0.6f, false, false},
    }};
    return kLevels;
}

}  // namespace engine
