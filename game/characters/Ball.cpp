/*
 * Runs the ball as a two-state body, tied to a carrier or free. Each update first returns a stray
 * ball to the arena, then either holds it in front of its carrier or clamps its speed. The clamp
 * step also records the planar velocity that the collision handler later mirrors, so bounces
 * depend on the last free update. StopMove ties the ball, sets its side and restarts the bounce
 * count; StartMove frees it and sets the new lower speed limit. A missing rigidbody turns off both
 * the update and the bounce handling.
 */
#include "game/characters/Ball.h"

#include <cmath>

#include "engine/content/InterfaceRef.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SideRing.h"
#include "engine/render/TrailRenderer.h"
#include "game/characters/IBot.h"
#include "game/core/GameTrace.h"
#include "game/core/Planar.h"
#include "game/match/GameManager.h"
#include "game/match/SideManager.h"
#include "game/match/Tower.h"
#include "game/services/SoundManager.h"
#include "game/shop/ShopManager.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kEffectFloorY = 0.05f;
constexpr float kEffectLifetime = 1.0f;  // seconds

// Zero stays zero, so a resting ball is never pushed in some arbitrary direction.
template <class V>
V NormalizeOrZero(const V& v) {
    const float length = glm::length(v);
    // Dividing by a zero length would put NaN into the velocity.
    return length > 0.0f ? v / length : V(0.0f);
}

}  // namespace

void Ball::Describe(engine::Schema<Ball>& s) {
    s.Field("ColorPlayer", &Ball::ColorPlayer, engine::FieldRange::Unit());
    s.Field("ColorEnemy", &Ball::ColorEnemy, engine::FieldRange::Unit());
    s.Field("CurrentSide", &Ball::CurrentSide);
    s.Field("speed", &Ball::speed, engine::FieldRange::Between(0.0, 1000.0));
    s.Field("minSpeed", &Ball::minSpeed, engine::FieldRange::Between(0.0, 1000.0));
    s.Field("maxSpeed", &Ball::maxSpeed, engine::FieldRange::Between(0.0, 1000.0));
    // Starts at 1 because AddTouchPlayer divides by this count.
    s.Field("countTouchForSuperMode", &Ball::countTouchForSuperMode,
            engine::FieldRange::Between(1.0, 1000.0));
    s.Field("leftBorder", &Ball::leftBorder, engine::FieldRange::Coordinate());
    s.Field("rightBorder", &Ball::rightBorder, engine::FieldRange::Coordinate());
    s.Field("upBorder", &Ball::upBorder, engine::FieldRange::Coordinate());
    s.Field("downBorder", &Ball::downBorder, engine::FieldRange::Coordinate());
    s.Field("conutMaxBounces", &Ball::conutMaxBounces, engine::FieldRange::Count());
    s.Field("collisionEffect", &Ball::collisionEffect);
    s.Field("ballDestroyEffect", &Ball::ballDestroyEffect);
    s.Field("fireEffect", &Ball::fireEffect);
}

void Ball::Start() {
    // The ball wears the shop's selection from the moment it is made.
    if (const ShopManager* shop = ShopManager::Find()) {
        shop->LoadBallItem(GetGameObject().GetComponentInChildren<engine::MeshRenderer>());
    }
    rig.Reset(GetComponent<engine::Rigidbody>());
    trail.Reset(GetComponent<engine::TrailRenderer>());
    sideRing.Reset(GetComponent<engine::SideRing>());
    // Comes after the lookups above, since SetSide colours the trail and the ring through those
    // handles.
    SetSide(EnPlayingSide::PLAYER);
}

void Ball::SetSide(EnPlayingSide side) {
    // Compared before CurrentSide is overwritten. Only the trace depends on it; the trail is
    // cleared and recoloured even when the same side catches again.
    const bool changed = side != CurrentSide;
    CurrentSide = side;
    const engine::Color colour = side == EnPlayingSide::ENEMY ? ColorEnemy : ColorPlayer;
    if (engine::SideRing* ring = sideRing.Get()) {
        ring->color = colour;
    }
    if (trail) {
        trail->Clear();
        trail->SetStartColor(colour);
        trail->SetEndColor(engine::Color(colour.r, colour.g, colour.b, 0.0f));
    }
    if (changed) {
        GameTrace("ballSide", {{"side", SideName(side)}});
    }
}

float Ball::AddTouchPlayer() {
    // The touch after a full count ends the super mode and starts over at zero. With a count of 4
    // the calls return 0.25, 0.5, 0.75 and 1 with the fire lit, then 0 with it out.
    if (currentCountTouch == countTouchForSuperMode) {
        currentCountTouch = 0;
        SetFire(false);
    } else {
        ++currentCountTouch;
    }
    if (currentCountTouch == countTouchForSuperMode) {
        SoundManager::Play("fireBall");
        SetFire(true);
    }
    return static_cast<float>(currentCountTouch) / static_cast<float>(countTouchForSuperMode);
}

void Ball::SetFire(bool on) {
    if (fireEffect) {
        fireEffect->SetActive(on);
    }
    // The trace is written only on a real change, while the effect object is set on each call.
    if (SuperMode != on) {
        SuperMode = on;
        GameTrace("superMode", {{"on", on}});
    }
}

void Ball::StopMove(engine::Transform* root) {
    countBounces = 0;
    const engine::GameObject* catcher = root ? root->GetGameObject().Parent() : nullptr;
    const engine::InterfaceRef<IBot> bot =
        catcher ? engine::InterfaceRef<IBot>::FirstOn(*catcher) : engine::InterfaceRef<IBot>();
    if (bot) {
        // A bot plays for the team opposite the half it attacks.
        const SideManager* attacked = bot->Side();
        // A bot without an attacked side is counted as ENEMY.
        SetSide(attacked && attacked->side == EnPlayingSide::ENEMY ? EnPlayingSide::PLAYER
                                                                   : EnPlayingSide::ENEMY);
    } else if (root && root->GetGameObject().CompareTag("Player")) {
        // The tag is read on the trigger itself, not on its parent. A catcher that is neither a
        // bot nor tagged leaves the side as it was.
        SetSide(EnPlayingSide::PLAYER);
    }
    if (rig) {
        rig->SetVelocity(glm::vec3(0.0f));
        rig->SetAngularVelocity(glm::vec3(0.0f));
    }
    // The catcher must not keep spinning from the impact while it aims.
    if (root) {
        if (auto* body = root->GetGameObject().GetComponentInParent<engine::Rigidbody>()) {
            body->SetAngularVelocity(glm::vec3(0.0f));
        }
    }
    // Also set for a null root; FollowRoot then has nothing to follow and just keeps the
    // velocities at zero.
    IsTied = true;
    rootCharacter.Reset(root);
}

void Ball::StartMove(glm::vec2 force) {
    IsTied = false;
    // A force of (0, 1) at speed 15 gives 15 units per second along z, and minSpeed becomes 15 as
    // well. A zero force leaves the ball at rest with a lower limit of 0.
    const glm::vec3 velocity = glm::vec3(force.x, 0.0f, force.y) * speed;
    if (rig) {
        rig->SetVelocity(velocity);
    }
    // Until the next throw the ball never runs slower than it was thrown.
    minSpeed = glm::length(velocity);
}

void Ball::SpawnDestroyEffect() {
    if (!ballDestroyEffect) {
        return;
    }
    const engine::Transform& self = GetTransform();
    engine::GameObject* effect = ballDestroyEffect->Instantiate(GetWorld(), self.Position(), self.Rotation());
    GetWorld().Destroy(effect, kEffectLifetime);
}

void Ball::Update() {
    if (!rig) {
        return;
    }
    // Runs for a tied ball too; FollowRoot then moves it back to its carrier in the same update.
    KeepInsideBorders();
    if (IsTied) {
        FollowRoot();
        return;
    }
    ClampSpeed();
}

void Ball::KeepInsideBorders() {
    engine::Transform& self = GetTransform();
    const glm::vec3 position = self.Position();
    // The borders themselves are inside: at rightBorder 15, x = 15 stays and x = 15.2 goes to the
    // centre. Height is neither tested nor changed.
    if (position.x < leftBorder || position.x > rightBorder || position.z < downBorder ||
        position.z > upBorder) {
        // Pushed through a wall or out by a character: back to the arena centre, same velocity.
        self.SetPosition({0.0f, position.y, 0.0f});
    }
}

void Ball::FollowRoot() {
    if (rootCharacter) {
        const float yaw = rootCharacter->EulerAngles().y * kDegreesToRadians;
        // Yaw 0 faces +z and yaw 90 faces +x, so a root at (3, 5) with yaw 90 holds the ball at
        // (4, 5).
        const glm::vec2 facing = NormalizeOrZero(glm::vec2(std::sin(yaw), std::cos(yaw)));
        targetPosition = facing + Planar(rootCharacter->Position());
        rig->MovePosition({targetPosition.x, GetTransform().Position().y, targetPosition.y});
    }
    // Repeated every update, so impacts on a carried ball cannot build up speed that would fight
    // the following.
    rig->SetVelocity(glm::vec3(0.0f));
    rig->SetAngularVelocity(glm::vec3(0.0f));
}

void Ball::ClampSpeed() {
    glm::vec3 velocity = rig->Velocity();
    // Stored before the limits are applied, and without the vertical part, which the limits below
    // do include.
    lastVelocity = Planar(velocity);
    const float squared = glm::dot(velocity, velocity);
    if (squared < minSpeed * minSpeed) {
        velocity = NormalizeOrZero(velocity) * minSpeed;
    }
    // Checked after the lower limit, so maxSpeed wins if a hard throw set minSpeed above it: a
    // force of length 4 at speed 15 gives minSpeed 60, yet the ball is held at 50.
    if (glm::dot(velocity, velocity) > maxSpeed * maxSpeed) {
        velocity = NormalizeOrZero(velocity) * maxSpeed;
    }
    rig->SetVelocity(velocity);
    // The turn below ignores frame time, so without this return an update at time scale 0 would
    // still roll the ball.
    if (GetWorld().time.TimeScale() == 0.0f) {
        return;
    }
    // Rolling look: a fixed turn per frame, deliberately not scaled by frame time.
    GetTransform().Rotate({velocity.z, 0.0f, -velocity.x}, true);
}

void Ball::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.collider || !rig) {
        return;
    }
    const engine::GameObject& other = collision.collider->GetGameObject();
    // Character bodies: the engine's own response stands.
    if (other.CompareTag("Player") || other.CompareTag("Enemy")) {
        return;
    }
    if (firstCollision) {
        firstCollision = false;  // silent, but still counted below
    } else {
        SoundManager::PlayRandom("touch");
        SpawnCollisionEffect();
    }

    // Supplies only the height component and the speed of the homing case. The mirrored direction
    // starts from lastVelocity, because the contact may already have changed the body's velocity.
    const glm::vec3 velocity = rig->Velocity();
    glm::vec2 next(0.0f);
    // With a limit of 5, five counted contacts are mirrored and later ones head for the player,
    // until a catch resets the count.
    if (countBounces < conutMaxBounces) {
        const glm::vec2 normal =
            collision.contacts.empty() ? glm::vec2(0.0f) : Planar(collision.contacts.front().normal);
        // Turns round the part along the normal: (3, -4) against normal (0, 1) has dot -4 and
        // becomes (3, 4). Without contacts the normal is zero and the ball keeps its incoming
        // direction.
        next = lastVelocity - 2.0f * glm::dot(lastVelocity, normal) * normal;
        if (glm::length(next) < minSpeed) {
            next = NormalizeOrZero(next) * minSpeed;
        }
    } else {
        // Bounced too often without a catch: send it to the player.
        const GameManager* manager = GameManager::Instance();
        const glm::vec2 player = manager ? manager->PlayerCharacterPosition() : glm::vec2(0.0f);
        // Only the direction is new; the speed is the body's current one. Without a manager the
        // target is the arena centre.
        next = NormalizeOrZero(player - Planar(GetTransform().Position())) * glm::length(velocity);
    }
    rig->SetVelocity({next.x, velocity.y, next.y});

    // Tower hits bounce the ball but do not bring the homing case closer.
    if (!other.GetComponent<Tower>()) {
        ++countBounces;
    }
}

void Ball::SpawnCollisionEffect() {
    if (!collisionEffect) {
        return;
    }
    const glm::vec3 position = GetTransform().Position();
    // The quaternion takes w first, so this is the identity: the effect ignores the ball's roll
    // and sits at a fixed height near the floor.
    engine::GameObject* effect = collisionEffect->Instantiate(
        GetWorld(), glm::vec3(position.x, kEffectFloorY, position.z), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    GetWorld().Destroy(effect, kEffectLifetime);
}
