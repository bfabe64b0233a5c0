#pragma once

#include "engine/tween/SequenceHandle.h"

namespace engine {
class Component;
class Text;
}  // namespace engine

// The "+N" label of a coin gain: it slides from where it waits to where it shows (anchored y,
// 0.3 s), appears, stays 1 s, slides back and disappears. A label still running is stopped where
// it stands and starts again with the new amount. The top bar and the roulette window share it.
class AddMoneyPopup {
public:
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kShownSeconds = 1.0f;

    static void Show(engine::Text& label, int count, float downPosition, float upPosition,
                     engine::SequenceHandle& sequence, engine::Component& owner);
};
