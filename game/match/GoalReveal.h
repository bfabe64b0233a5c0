#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"

// Raises a goal's frame (posts, crossbar, net, the light at its mouth) out of the floor each
// time the gate opens, overshooting a little, so an opening gate is seen to open. A look only:
// the frame holds no collider, and it ends at its authored scale.
class GoalReveal : public engine::Component {
public:
    static void Describe(engine::Schema<GoalReveal>& s);

    float seconds = 0.5f;       // to full height
    float startHeight = 0.05f;  // fraction of the full height it rises from

    void Awake() override;
    void OnEnable() override;

private:
    glm::vec3 restScale{1.0f};
};
