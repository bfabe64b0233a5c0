/*
 * Steers a field bot by choosing between Chase and Idle on each update. The choice depends on the
 * ball lying inside the bot's rectangle and not being tied; aiming, a stun, the entry animation or
 * inactivity suspends both. Each of them keeps its goal in targetPosition and hands it to
 * CharacterMove, which needs it renewed to keep walking. SetIsActive fetches the ball from the
 * movement, and while no ball transform is known the bot only strolls.
 */
#include "game/characters/BotInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "game/characters/AnimationController.h"
#include "game/characters/Ball.h"
#include "game/characters/CharacterMove.h"
#include "game/characters/TakeBall.h"
#include "game/match/Obstacles.h"
#include "game/shop/ShopManager.h"

namespace {

constexpr int kWalkPointTries = 20;
constexpr float kWalkRayHeight = 0.1f;
// The walk ray runs this far past the point, so a point just in front of a wall is rejected too.
constexpr float kWalkRayMargin = 1.0f;
constexpr float kArrivalDistance = 0.1f;
// Every layer but the one that opts out of rays.
constexpr int kIgnoreRaycastLayer = 2;
// Clears bit 2 of the full mask, leaving the other layers to block a walk.
constexpr uint32_t kOrdinaryLayers = engine::PhysicsWorld::kAllLayers & ~(1u << kIgnoreRaycastLayer);
// The bot aims to stand a little beyond the ball along +z, slightly to either side.
constexpr float kOffsetSide = 1.0f;
constexpr float kOffsetNearZ = 0.5f;
constexpr float kOffsetFarZ = 1.0f;
// Kept between a standing bot's middle and the floor a moving obstacle sweeps: the capsule's
// radius and a little air.
constexpr float kSweptFloorMargin = 0.45f;

}  // namespace

void BotInput::Describe(engine::Schema<BotInput>& s) {
    DescribeAiming(s);
    s.Field("leftBorder", &BotInput::leftBorder, engine::FieldRange::Coordinate());
    s.Field("rightBorder", &BotInput::rightBorder, engine::FieldRange::Coordinate());
    s.Field("upBorder", &BotInput::upBorder, engine::FieldRange::Coordinate());
    s.Field("downBorder", &BotInput::downBorder, engine::FieldRange::Coordinate());
    s.Field("minWaitTimer", &BotInput::minWaitTimer, engine::FieldRange::Between(0.0, 60.0));
    s.Field("maxWaitTimer", &BotInput::maxWaitTimer, engine::FieldRange::Between(0.0, 60.0));
    s.Field("errorChance", &BotInput::errorChance, engine::FieldRange::Percent());
    s.Field("errorValue", &BotInput::errorValue, engine::FieldRange::Between(0.0, 1000.0));
    s.Field("timeRemoveError", &BotInput::timeRemoveError, engine::FieldRange::Between(0.0, 60.0));
    s.Field("animationController", &BotInput::animationController);
}

// Deactivating keeps the ball handles; activating without a movement leaves them as they were.
void BotInput::SetIsActive(bool value) {
    isActive = value;
    if (!value || !characterMove) {
        return;
    }
    ballTransform = characterMove->Ball;
    ball.Reset(ballTransform ? ballTransform->GetGameObject().GetComponent<Ball>() : nullptr);
}

void BotInput::Awake() {
    BotAiming::Awake();
    SetIdleValues();
}

void BotInput::Start() {
    // Opponents wear a character from the shop, never the player's own.
    if (ShopManager* shop = ShopManager::Find()) {
        shop->SetRandomCharacterItem(GetGameObject());
    }
    if (!animationController) {
        return;  // no entry animation to wait for
    }
    // Set before Spawn, so the flag ends up cleared even if the callback were to run at once.
    IsAnimationBlock = true;
    const engine::Handle<BotInput> self(this);
    animationController->Spawn([self] {
        if (self) {
            self->IsAnimationBlock = false;
        }
    });
}

void BotInput::Update() {
    if (!isActive || IsAnimationBlock || isAiming || (characterMove && characterMove->IsStun())) {
        return;
    }
    if (IsBallFree()) {
        Chase();
    } else {
        Idle();
    }
}

// Bumping into something while strolling drops the current walk point and any pause, so the bot
// heads for a new point at once. A chase or an aiming turn is not disturbed.
void BotInput::OnCollisionEnter(const engine::Collision& /*collision*/) {
    if (isAiming || IsBallFree()) {
        return;
    }
    SetIdleValues();
    isWaitTimer = false;
}

bool BotInput::IsBallInside() const {
    if (!ballTransform) {
        return false;
    }
    const glm::vec3 p = ballTransform->Position();
    return leftBorder < p.x && p.x < rightBorder && downBorder < p.z && p.z < upBorder;
}

bool BotInput::IsBallFree() const {
    // A missing Ball component counts as untied, so the position alone decides then.
    return IsBallInside() && !(ball && ball->IsTied);
}

void BotInput::Chase() {
    engine::World& world = GetWorld();
    // The offsets are drawn once per visit and kept; a new draw on each frame would make the
    // target jitter. Idle clears the flag when the visit is over.
    if (!ballInBotHalfFirstTime) {
        ballInBotHalfFirstTime = true;
        const float side = world.random.Range(-kOffsetSide, kOffsetSide);
        const float ahead = world.random.Range(kOffsetNearZ, kOffsetFarZ);
        randomOffsetHit = {side, ahead};
        if (world.random.Range(0, 100) < errorChance) {
            errorOffset = {world.random.Range(-errorValue, errorValue), 0.0f};
        } else {
            errorOffset = glm::vec2(0.0f);
        }
    }
    timeBallInBotHalf += world.time.deltaTime;
    if (timeBallInBotHalf > timeRemoveError) {
        errorOffset = glm::vec2(0.0f);
    }
    const glm::vec3 at = ballTransform->Position();
    // Chasing never leads onto a moving obstacle's run: a bar or a rising post would stand in it.
    targetPosition = Obstacles::OutsideAll(
        MovingObstacles(), glm::vec2(at.x, at.z) + randomOffsetHit + errorOffset, kSweptFloorMargin);
    if (characterMove) {
        characterMove->SetTargetPosition(targetPosition);
    }
}

void BotInput::Idle() {
    // On the first idle frame after a chase, targetPosition still holds the chase point, so a
    // stroll point replaces it and the chase clock restarts for the next visit.
    if (ballInBotHalfFirstTime) {
        ballInBotHalfFirstTime = false;
        SetIdleValues();
        timeBallInBotHalf = 0.0f;
    }
    // Arrival draws the next point and the pause together, so from the next frame on the bot is
    // far from targetPosition although it is standing. isWaitTimer tells this apart from walking:
    // while it is set, the walking branch is skipped and no target is handed over, which leaves
    // the character at rest until waitTimer runs out.
    if (glm::distance(OwnPosition(), targetPosition) < kArrivalDistance) {
        if (!isWaitTimer) {
            SetIdleValues();
            isWaitTimer = true;
        }
    } else if (!isWaitTimer) {
        if (characterMove) {
            characterMove->SetTargetPosition(targetPosition);
        }
        return;
    }
    if (waitTimer > 0.0f) {
        waitTimer -= GetWorld().time.deltaTime;
        return;
    }
    isWaitTimer = false;
    if (characterMove) {
        characterMove->SetTargetPosition(targetPosition);
    }
}

void BotInput::SetIdleValues() {
    targetPosition = RandomPoint();
    // Draws up to 20 replacements after the first point. The last replacement is kept untested, so
    // the loop ends even when the whole rectangle is blocked.
    for (int i = 0;
         i < kWalkPointTries && (IsPathBlocked(targetPosition) ||
                                 Obstacles::AnySweeps(MovingObstacles(), targetPosition, kSweptFloorMargin));
         ++i) {
        targetPosition = RandomPoint();
    }
    waitTimer = GetWorld().random.Range(minWaitTimer, maxWaitTimer);
}

glm::vec2 BotInput::RandomPoint() {
    engine::Random& random = GetWorld().random;
    const float x = random.Range(leftBorder, rightBorder);
    const float z = random.Range(downBorder, upBorder);
    return {x, z};
}

// Casts a ray from the bot's position that slopes to kWalkRayHeight at the point. Without a
// physics world nothing counts as blocked.
bool BotInput::IsPathBlocked(glm::vec2 point) const {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(GetWorld());
    if (!physics) {
        return false;
    }
    const glm::vec3 origin = GetTransform().Position();
    const glm::vec3 towards = glm::vec3(point.x, kWalkRayHeight, point.y) - origin;
    const float length = glm::length(towards);
    // A zero vector has no direction and would divide by zero below.
    if (length == 0.0f) {
        return false;
    }
    engine::RaycastHit hit;
    // Measured on the floor plane: a point 5 units away gives a reach of 6.
    const float reach = glm::distance(glm::vec2(origin.x, origin.z), point) + kWalkRayMargin;
    return physics->Raycast(origin, towards / length, reach, hit, kOrdinaryLayers);
}

const std::vector<engine::Handle<Obstacles>>& BotInput::MovingObstacles() {
    // Awake draws its first point before activation and so gets an empty list here. The lookup is
    // not marked as done then, so it still takes place on the first call after activation.
    if (!obstaclesLooked && isActive) {
        obstaclesLooked = true;
        movingObstacles = Obstacles::AllOf(GetWorld());
    }
    return movingObstacles;
}

glm::vec2 BotInput::OwnPosition() const {
    const glm::vec3 p = GetTransform().Position();
    return {p.x, p.z};
}
