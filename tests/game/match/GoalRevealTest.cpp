#include "game/match/GoalReveal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/match/Gate.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

using GoalRevealScene = GameSceneFixture;

// Both forms of the enemy's open gate raise their frame out of the floor, a little past its place
// and back to it, every time the gate opens; the rising frame carries no collider, so play never
// meets it.
TEST_F(GoalRevealScene, AnOpeningGateRaisesItsFrameWhichHoldsNoCollider) {
    struct FormCase {
        int percentGateMove;
        const char* frame;
    };
    const FormCase cases[] = {{100, "Arena/EnemyGate/MoveGate/Slider/Frame"},
                              {0, "Arena/EnemyGate/StaticGate/Frame"}};
    Gate* gate = world.Find("Arena/EnemyGate")->GetComponent<Gate>();
    ASSERT_NE(gate, nullptr);
    for (const FormCase& c : cases) {
        for (int opening = 0; opening < 2; ++opening) {
            gate->Close();
            gate->PercentGateMove = c.percentGateMove;
            gate->PercentSpawnGoalkeeper = 0;
            gate->Open();
            engine::GameObject* frame = world.Find(c.frame);
            ASSERT_NE(frame, nullptr) << c.frame;
            const engine::Transform& t = frame->GetTransform();
            EXPECT_LT(t.LocalPosition().y, -1.0f) << c.frame << ": starts under the floor";
            float highest = -10.0f;
            for (int i = 0; i < 45; ++i) {  // 0.75 s
                world.Tick(kFrame);
                highest = std::max(highest, t.LocalPosition().y);
                EXPECT_EQ(t.LocalPosition().x, 0.0f) << c.frame;
            }
            EXPECT_GT(highest, 0.02f) << c.frame << ": overshoots as it lands";
            EXPECT_EQ(t.LocalPosition(), glm::vec3(0.0f)) << c.frame << ": ends where it was authored";
            EXPECT_EQ(t.LocalScale(), glm::vec3(1.0f)) << c.frame;
            std::vector<engine::Collider*> colliders;
            frame->GetComponentsInChildren<engine::Collider>(colliders, true);
            EXPECT_TRUE(colliders.empty()) << c.frame;
        }
    }
}

}  // namespace
