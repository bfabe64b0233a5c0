#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/content/Schema.h"
#include "game/characters/BotAiming.h"

// A gate's goalkeeper: patrols a fixed loop of points, catching only what comes into its pickup
// trigger on the way, then aims and throws like a field bot. Planar vectors are world (x, z).
class GoalkeeperInput : public BotAiming {
public:
    static constexpr float kArrivalDistance = 1.0f;

    static void Describe(engine::Schema<GoalkeeperInput>& s);

    std::vector<glm::vec2> points;  // the patrol loop, in order; never empty in a scene
    int indexCurrentPoint = 0;

    bool IsActive() const override { return isActive; }
    void SetIsActive(bool value) override { isActive = value; }

    void Start() override;
    void Update() override;

private:
    bool isActive = false;
};
