#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerHandlers.h"
#include "game/characters/IStartAiming.h"

namespace engine {
class Camera;
class RectTransform;
class Transform;
}  // namespace engine
class CharacterMove;
class TakeBall;
class ViewTargetLine;

// The player's finger, on a full-screen touch panel. Steering: the character follows the
// finger's displacement over the floor (one frame behind). Aiming, from a catch until the finger
// lifts: the finger's horizontal screen fraction turns the character within a fixed fan and the
// lift throws. A catch with no finger down starts aiming at the next touch. Planar vectors are
// world (x, z).
class PlayerInput : public engine::Component,
                    public IStartAiming,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler {
public:
    static void Describe(engine::Schema<PlayerInput>& s);

    // Input is accepted; the game manager sets it for the length of a sublevel.
    bool IsActive = false;
    engine::Handle<CharacterMove> characterMove;
    engine::Handle<engine::Camera> cam;
    uint32_t raycastLayer = 0;  // layers the finger ray can hit (the floor)
    glm::vec2 inputPoint{0.0f};
    // Floor point at touch-down minus the character's position then, so the first target is
    // where the character stands.
    glm::vec2 offsetPosition{0.0f};
    glm::vec2 targetPosition{0.0f};
    engine::Handle<engine::Transform> player;
    engine::Handle<TakeBall> playerTakeBall;  // found among the player's children at start
    bool isTouch = false;
    bool isAiming = false;
    glm::vec2 lastFinger{0.0f};   // window pixels at the last frame the finger was down
    glm::vec2 tapJoystick{0.0f};  // finger in the canvas's local units, origin at its pivot
    engine::Handle<engine::RectTransform> canvas;
    float leftValueAngle = -40.0f;   // world yaw at the left end of the fan, degrees
    float offsetValueAngle = 80.0f;  // fan width, degrees
    float minAimValue = 0.3f;        // screen fraction where the fan begins
    float maxAimValue = 0.7f;        // screen fraction where the fan ends
    float sizeX = 0.0f;              // the panel's width, taken at start
    // A catch happened with no finger down: aiming starts at the next touch.
    bool IsDelayedStartCalculate = false;
    glm::vec2 delayedPlayerPosition{0.0f};
    glm::vec2 delayedBallPosition{0.0f};
    engine::Handle<ViewTargetLine> viewTargetLine;
    // Walk the character back to its side's start position.
    bool IsMoveToStart = false;

    // 0 at or left of minAimValue, 1 at or right of maxAimValue, linear in between.
    float AimFraction(float screenFraction) const;
    // Floor point (x, z) under a window pixel; (0, 0) when the ray meets nothing within reach.
    glm::vec2 FloorPoint(glm::vec2 screenPixels) const;

    void StartAiming(glm::vec2 playerPosition, glm::vec2 ballPosition) override;
    void StopAiming() override;

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;

    void Start() override;
    void Update() override;

private:
    void BeginAiming(glm::vec2 playerPosition, glm::vec2 ballPosition);
    void WalkBackToStart();
    void TurnWithFinger(glm::vec2 screenPixels);
    glm::vec2 ToCanvasLocal(glm::vec2 screenPixels) const;
    glm::vec2 CharacterPosition() const;
};
