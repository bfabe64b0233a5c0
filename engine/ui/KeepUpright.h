#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"

namespace engine {

// Keeps an element upright on screen while its parent turns (the prize numbers on a spinning
// wheel): each frame it cancels whatever rotation its parents give it, so it moves with them but
// never tilts.
class KeepUpright : public Component {
public:
    static void Describe(Schema<KeepUpright>& s);

    void LateUpdate() override;
};

}  // namespace engine
