#pragma once

#include "engine/core/Handle.h"
#include "game/economy/Roulette.h"

namespace engine {
class Button;
class CanvasGroup;
}  // namespace engine

// The roulette on screen: the spin button (with its spin sound and the refusal feedback) fades to
// half while no spin is left.
class RouletteUI : public Roulette {
public:
    static constexpr float kExhaustedAlpha = 0.5f;

    static void Describe(engine::Schema<RouletteUI>& s);

    engine::Handle<engine::Button> buttonSpin;
    engine::Handle<engine::CanvasGroup> buttonSpinGroup;  // added to the spin button when created

    void UpdateViewButtonSpin() override;
    void OnCreate() override;

    void Start() override;
};
