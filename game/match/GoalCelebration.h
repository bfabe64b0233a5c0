#pragma once

#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/SequenceHandle.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

// Answers the end of each sublevel: a goal pops `label` ("GOAL!") up big for a moment and
// throws `confetti` at the gate, a lost sublevel with no lose screen to come (no attempt left)
// plays the short "lose" sting, which the lose screen plays otherwise.
class GoalCelebration : public engine::Component {
public:
    static void Describe(engine::Schema<GoalCelebration>& s);

    engine::Handle<engine::GameObject> label;
    std::vector<engine::Handle<engine::ParticleSystem>> confetti;
    float popTime = 0.3f;   // seconds to grow in
    float holdTime = 1.1f;  // seconds shown at full size

    void Start() override;
    void Celebrate();
    void Sting();

private:
    engine::SequenceHandle pop;
};
