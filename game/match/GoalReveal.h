#pragma once

#include <glm/glm.hpp>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"

// Raises a goal's frame (posts and crossbar, or its net) up out of the floor each time the gate
// opens, overshooting a little, so an opening gate is seen to open. A look only: the frame holds
// no collider, and it ends where it was authored.
class GoalReveal : public engine::Component {
public:
    static void Describe(engine::Schema<GoalReveal>& s);

    float seconds = 0.5f;  // to its place
    float depth = 1.6f;    // metres under its place it rises from (the floor hides it there)

    void Awake() override;
    void OnEnable() override;

private:
    glm::vec3 restPosition{0.0f};
};
