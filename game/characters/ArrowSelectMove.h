#pragma once

#include <functional>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/match/EnPlayingSide.h"

namespace engine {
class GameObject;
}

// A spinning arrow that picks one of the two sides at random and reports it when it stops.
class ArrowSelectMove : public engine::Component {
public:
    using RetSide = std::function<void(EnPlayingSide)>;

    static void Describe(engine::Schema<ArrowSelectMove>& s);

    float minRandomRotateValue = 2000.0f;  // degrees of spin, inclusive
    float maxRandomRotateValue = 4000.0f;  // degrees of spin, inclusive
    float timeRotate = 4.0f;               // seconds
    std::vector<engine::Handle<engine::GameObject>> views;

    // The side an arrow at world yaw `yawDegrees` points at: ENEMY on [0, 180), PLAYER on [180, 360).
    static EnPlayingSide SideForYaw(float yawDegrees);

    // Spins and calls `func` with the side the arrow ends on. A spin started during another one
    // drives the same rotation; each reports through its own callback.
    void SelectSide(RetSide func);
    void ShowArrow();
    void HideArrow();
    void ResetRotate();

private:
    void SetViewsActive(bool active);
};
