#pragma once

#include <glm/glm.hpp>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine
class AnimationController;
class GameManager;

// Moves a character over the floor towards the planar target its controller hands over every
// frame: the velocity grows with the distance up to maxSpeed, the character faces the ball during
// a match, and the animation gets a smoothed local direction and speed. IsStop (holding the ball)
// and IsStun (knocked out) freeze it. Planar vectors are world (x, z).
class CharacterMove final : public engine::Component {
public:
    static void Describe(engine::Schema<CharacterMove>& s);

    engine::Handle<engine::Transform> Ball;
    engine::Handle<engine::Rigidbody> rig;  // looked up at start
    float speed = 10.0f;
    float maxSpeed = 30.0f;
    glm::vec3 direction{0.0f};
    engine::Handle<AnimationController> animationController;
    float animationSpeed = 0.0f;
    glm::vec3 animationDirection{0.0f};
    bool IsStop = false;

    bool IsStun() const { return isStun; }
    // True stuns at once; false releases the body's locks at once, while IsStun keeps reading
    // true until the get-up animation has finished.
    void SetIsStun(bool value);

    void SetTargetPosition(glm::vec2 target);
    // Turns to world yaw `angle` (degrees) over `time` seconds, the shorter way.
    void RotateTo(float angle, float time);
    void ResetRotateVelocity();
    void Move();

    void Start() override;
    void FixedUpdate() override;

private:
    // GameManager::Instance, asked again only once the one it gave is gone or dying: the scene's
    // lookup is dear for a call every physics step, and a live manager stays the scene's.
    const GameManager* Manager();

    bool isStun = false;
    bool stunLocked = false;  // from the knock-out until the locks are released
    engine::TweenHandle rotateTween;
    engine::Handle<GameManager> manager;
};
