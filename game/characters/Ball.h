#pragma once

#include <glm/glm.hpp>

#include "engine/content/Asset.h"
#include "engine/content/Color.h"
#include "engine/content/Prefab.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/match/EnPlayingSide.h"

namespace engine {
class GameObject;
class Rigidbody;
class SideRing;
class TrailRenderer;
class Transform;
struct Collision;
}  // namespace engine

// The ball both sides fight over. Free, it runs over the floor plane with its speed held between
// minSpeed and maxSpeed and mirrors its incoming velocity off whatever it hits; after too many
// bounces without a catch it heads for the player's character. A pickup trigger ties it (carried
// one unit in front of the trigger) and frees it with a throw. It remembers the side that caught
// it last and shows that side's colour in its trail and in the spot under it. Player catches light a burning
// super mode. Planar vectors are world (x, z).
class Ball final : public engine::Component {
public:
    static void Describe(engine::Schema<Ball>& s);

    engine::Color ColorPlayer{1.0f};
    engine::Color ColorEnemy{1.0f};
    engine::Handle<engine::TrailRenderer> trail;
    engine::Handle<engine::SideRing> sideRing;  // the spot under the ball, in the side's colour
    EnPlayingSide CurrentSide = EnPlayingSide::PLAYER;
    float speed = 15.0f;  // launch speed per unit of release force
    float minSpeed = 5.0f;
    float maxSpeed = 50.0f;
    engine::Handle<engine::Rigidbody> rig;
    // Planar velocity read in the latest frame before clamping: the incoming one of the next bounce.
    glm::vec2 lastVelocity{0.0f};
    bool IsTied = false;
    engine::Handle<engine::Transform> rootCharacter;  // the pickup trigger carrying the ball
    glm::vec2 targetPosition{0.0f};
    int countTouchForSuperMode = 4;
    int currentCountTouch = 0;
    bool SuperMode = false;
    // Allowed world x range and z range (downBorder <= z <= upBorder).
    float leftBorder = -15.0f;
    float rightBorder = 15.0f;
    float upBorder = 30.0f;
    float downBorder = -30.0f;
    int conutMaxBounces = 5;
    int countBounces = 0;  // counted contacts since the last catch
    engine::Asset<engine::Prefab> collisionEffect;
    bool firstCollision = true;
    engine::Asset<engine::Prefab> ballDestroyEffect;
    engine::Handle<engine::GameObject> fireEffect;  // child shown while SuperMode is on

    // Clears the trail and colours it with the side's colour, fading to transparent, and the spot.
    void SetSide(EnPlayingSide side);
    // Counts one catch by the player; returns the super-mode progress in [0, 1].
    float AddTouchPlayer();
    // Ties the ball to the pickup trigger `root`, whose parent is the catching character.
    void StopMove(engine::Transform* root);
    // Frees the ball with a planar force (x, z).
    void StartMove(glm::vec2 force);
    void SpawnDestroyEffect();

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void KeepInsideBorders();
    void FollowRoot();
    void ClampSpeed();
    void SpawnCollisionEffect();
    void SetFire(bool on);
};
