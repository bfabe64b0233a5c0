#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"

namespace engine {

// Clips what its object and everything under it draw to its rect on screen (turns aside), as a
// scroll view keeps its content inside its frame. Masks inside masks clip to what both show.
class RectMask final : public Component {
public:
    static void Describe(Schema<RectMask>&) {}
};

}  // namespace engine
