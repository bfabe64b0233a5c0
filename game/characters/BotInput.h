#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Handle.h"
#include "game/characters/BotAiming.h"

namespace engine {
class Transform;
struct Collision;
}  // namespace engine
class AnimationController;
class Ball;
class Obstacles;

// A field bot of the enemy team. It guards a rectangle of the arena (x from leftBorder to
// rightBorder, z from downBorder to upBorder): while the free ball is inside it runs at the
// ball with a random offset and, now and then, a chase error that wears off; otherwise it
// strolls between random free points with short pauses. Catching, aiming and the stun are
// shared with the goalkeeper. Planar vectors are world (x, z).
class BotInput : public BotAiming {
public:
    static void Describe(engine::Schema<BotInput>& s);

    engine::Handle<engine::Transform> ballTransform;  // taken from the movement on activation
    engine::Handle<Ball> ball;
    glm::vec2 targetPosition{0.0f};
    bool ballInBotHalfFirstTime = false;  // the offsets of this visit of the ball are drawn
    glm::vec2 randomOffsetHit{0.0f};
    float leftBorder = 0.0f;
    float rightBorder = 0.0f;
    float upBorder = 0.0f;
    float downBorder = 0.0f;
    float minWaitTimer = 0.5f;  // seconds
    float maxWaitTimer = 2.0f;
    float waitTimer = 0.0f;
    bool isWaitTimer = false;
    int errorChance = 0;  // percent per visit of the ball
    float errorValue = 3.0f;
    float timeRemoveError = 2.0f;  // seconds of chasing before the error is dropped
    glm::vec2 errorOffset{0.0f};
    float timeBallInBotHalf = 0.0f;
    engine::Handle<AnimationController> animationController;
    bool IsAnimationBlock = false;  // the entry animation is still playing

    bool IsActive() const override { return isActive; }
    // Activation also picks up the current ball from the movement.
    void SetIsActive(bool value) override;

    // Strict on every border.
    bool IsBallInside() const;
    // Picks the next walk point: a point of the rectangle reachable in a straight line and off
    // the floor a moving obstacle sweeps (after 20 blocked tries the last one drawn), and the
    // pause to take there.
    void SetIdleValues();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    glm::vec2 RandomPoint();
    bool IsPathBlocked(glm::vec2 point) const;
    bool IsBallFree() const;
    void Chase();
    void Idle();
    glm::vec2 OwnPosition() const;
    // The moving obstacles of the arena, looked up once the bot plays (they come with its layout).
    const std::vector<engine::Handle<Obstacles>>& MovingObstacles();

    bool isActive = false;
    bool obstaclesLooked = false;
    std::vector<engine::Handle<Obstacles>> movingObstacles;
};
