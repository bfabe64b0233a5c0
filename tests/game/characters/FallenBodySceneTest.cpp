#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Euler.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/BotInput.h"
#include "game/characters/CharacterMove.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

using FallenBodyScene = GameSceneFixture;

// The arena's inner faces: side walls at x = +-4.5, the enemy's closed gate at z = 8.
constexpr float kWallInnerX = 4.5f;
constexpr float kGateLineZ = 8.0f;
// How far the contact solver lets a body pressed hard against a wall sink into it for a step.
constexpr float kSlop = 0.15f;
// The head as drawn, a sphere about this big round its bone once the model's scale is applied.
constexpr float kHeadRadius = 0.3f;

// Shoves a body over the floor each physics step, after its own movement has had its say.
class Shove : public engine::Component {
public:
    glm::vec3 velocity{0.0f};
    void FixedUpdate() override {
        if (auto* body = GetComponent<engine::Rigidbody>()) {
            body->SetVelocity(velocity);
        }
    }
};

// The two ends of the body's capsule, grown by its radius, and the head as the animation lays it
// must stay on the field side of the side walls and of the enemy's gate line.
void ExpectInsideTheWalls(const BotInput& bot, const char* when) {
    SCOPED_TRACE(when);
    const engine::Transform* head = bot.GetTransform().Find("Model/Hips/Head");
    ASSERT_NE(head, nullptr);
    const glm::vec3 drawn = head->Position();
    EXPECT_LE(std::abs(drawn.x) + kHeadRadius, kWallInnerX + kSlop) << "head " << drawn.x << ", " << drawn.z;
    EXPECT_LE(drawn.z + kHeadRadius, kGateLineZ + kSlop) << "head " << drawn.x << ", " << drawn.z;
    const engine::CapsuleCollider* capsule = bot.GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    const engine::Transform& transform = bot.GetTransform();
    glm::vec3 axis(0.0f);
    axis[capsule->direction] = 0.5f * capsule->height - capsule->radius;
    for (const float end : {-1.0f, 1.0f}) {
        const glm::vec3 at = transform.Position() + transform.Rotation() * (capsule->center + end * axis);
        EXPECT_LE(std::abs(at.x) + capsule->radius, kWallInnerX + kSlop) << at.x << ", " << at.z;
        EXPECT_LE(at.z + capsule->radius, kGateLineZ + kSlop) << at.x << ", " << at.z;
    }
}

// A bot knocked out with its back to a wall falls clear of it, and a fallen body shoved at the
// wall as hard as a full throw (harder than any bar in the arena pushes) stays inside.
TEST_F(FallenBodyScene, AKnockedOutBodyLiesAndStaysInsideTheWalls) {
    struct Case {
        const char* name;
        glm::vec2 at;
        float yaw;  // facing; the fall goes the other way
        glm::vec2 shoveTowards;
    };
    const Case cases[] = {
        {"back to the side wall", {4.05f, 3.0f}, -90.0f, {1.0f, 0.0f}},
        {"back to the gate", {1.0f, 7.4f}, 180.0f, {0.0f, 1.0f}},
        {"back to the corner", {-3.9f, 7.3f}, 135.0f, {-0.7071f, 0.7071f}},
    };
    manager->StartGame();
    Frames(60);
    ASSERT_FALSE(manager->bots.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BotInput* bot = manager->bots.front().characterMove->GetComponent<BotInput>();
        ASSERT_NE(bot, nullptr);
        engine::Transform& transform = bot->GetTransform();
        transform.SetPosition({c.at.x, transform.Position().y, c.at.y});
        transform.SetRotation(engine::QuatFromEuler({0.0f, c.yaw, 0.0f}));
        Frames(1);
        bot->Stun();
        Frames(30);  // the fall
        ExpectInsideTheWalls(*bot, "fallen");
        EXPECT_EQ(bot->GetGameObject().layer, bot->fallenLayer);

        auto* shove = bot->GetGameObject().AddComponent<Shove>();
        shove->velocity = glm::vec3(c.shoveTowards.x, 0.0f, c.shoveTowards.y) * 12.0f;
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            ExpectInsideTheWalls(*bot, "shoved");
        }
        world.Destroy(shove);
        Frames(120);  // up again
        EXPECT_NE(bot->GetGameObject().layer, bot->fallenLayer);
        EXPECT_EQ(bot->GetComponent<engine::CapsuleCollider>()->direction, 1);
    }
}

}  // namespace
