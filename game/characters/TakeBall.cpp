#include "game/characters/TakeBall.h"

#include <cmath>
#include <glm/glm.hpp>

#include "engine/core/Euler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/AnimationController.h"
#include "game/characters/Ball.h"
#include "game/characters/CharacterMove.h"
#include "game/characters/TutorialManager.h"
#include "game/core/Planar.h"
#include "game/match/GameManager.h"
#include "game/services/SoundManager.h"

namespace {

constexpr float kEffectFloorY = 0.05f;
constexpr float kEffectTilt = -90.0f;    // degrees about x: the puff lies on the floor
constexpr float kEffectLifetime = 1.0f;  // seconds
// Below this a ball within the volume counts as lying there.
constexpr float kRestingSpeed = 0.5f;

}  // namespace

void TakeBall::Describe(engine::Schema<TakeBall>& s) {
    s.Field("control", &TakeBall::control);
    s.Field("ballController", &TakeBall::ballController);
    s.Field("animationController", &TakeBall::animationController);
    s.Field("pushBallEffect", &TakeBall::pushBallEffect);
}

void TakeBall::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetGameObject().CompareTag("Ball")) {
        return;
    }
    ShowTutorialStep();
    Ball* entering = other.GetGameObject().GetComponentInParent<Ball>();
    inside.Reset(entering);
    judgedInside = false;
    if (entering) {
        Offer(*entering);
    }
}

void TakeBall::OnTriggerExit(engine::Collider& other) {
    if (!other.GetGameObject().CompareTag("Ball")) {
        return;
    }
    if (other.GetGameObject().GetComponentInParent<Ball>() == inside.Get()) {
        inside.Reset();
    }
    if (ballController) {
        ballController->BallExitTrigger();
    }
}

void TakeBall::Offer(Ball& offered) {
    // A ball someone carries is not in play: taking it would leave the carrier's kick to launch
    // it from wherever the new holder stands.
    if (offered.IsTied || holding) {
        return;
    }
    ball.Reset(&offered);
    judgedInside = true;
    if (!ballController || !ballController->CheckNeedTakeBall(offered)) {
        return;
    }
    if (CharacterMove* move = Character()) {
        move->IsStop = true;
    }
    holding = true;
    offered.StopMove(&GetTransform());
    if (control) {
        control->StartAiming(Planar(GetTransform().Position()), Planar(offered.GetTransform().Position()));
    }
}

bool TakeBall::Holds(const Ball& held) const {
    return holding && held.IsTied && held.rootCharacter.Get() == &GetTransform();
}

void TakeBall::PushBall() {
    const Ball* held = ball.Get();
    if (!held || !Holds(*held)) {
        return;
    }
    if (IsPlayerTrigger()) {
        TutorialManager::Report(TutorialManager::EnClose::KICK);
    }
    if (!animationController) {
        Release();
        return;
    }
    // The ball leaves at the kick's release moment, not now.
    const engine::Handle<TakeBall> self(this);
    animationController->Attack(held->SuperMode, [self] {
        if (self) {
            self->Release();
        }
    });
}

void TakeBall::Release() {
    CharacterMove* move = Character();
    Ball* held = ball.Get();
    if (held && Holds(*held)) {
        SoundManager::Play("ball");
        SpawnPushEffect(*held);
        // Along the facing the ball is carried on: a carried ball that a wall or a tower pushed off
        // its spot would otherwise leave slower (or backwards) and keep that speed until the next catch.
        const float yaw = glm::radians(GetTransform().EulerAngles().y);
        held->StartMove(glm::vec2(std::sin(yaw), std::cos(yaw)));
    }
    if (move) {
        move->IsStop = false;
    }
    ball.Reset();
    holding = false;
    judgedInside = false;  // the kicked ball may come back without leaving the volume
}

void TakeBall::Update() {
    // A ball removed while held (the sublevel ended under it) frees the character; otherwise it
    // would stand frozen into the next sublevel.
    if (holding && !ball) {
        holding = false;
        if (CharacterMove* move = Character()) {
            move->IsStop = false;
        }
    }
    // The volume only reports a ball coming in. One that never left (kicked against a wall a step
    // away and bouncing back, or freed by someone's kick while inside) and has not been judged
    // since is offered once it heads this way or lies still, so it is not left at the feet.
    Ball* within = inside.Get();
    if (!holding && !judgedInside && within && !within->IsTied && within->rig) {
        const glm::vec2 towards =
            Planar(GetTransform().Position()) - Planar(within->GetTransform().Position());
        const glm::vec2 velocity = Planar(within->rig->Velocity());
        if (glm::dot(velocity, towards) > 0.0f || glm::length(velocity) < kRestingSpeed) {
            Offer(*within);
        }
    }
}

void TakeBall::SpawnPushEffect(const Ball& thrown) const {
    if (!pushBallEffect) {
        return;
    }
    const glm::vec3 at = thrown.GetTransform().Position();
    const float yaw = GetTransform().EulerAngles().y;
    engine::World& world = GetWorld();
    // Takes its place from the ball but its yaw from the trigger, so the puff faces the way the
    // character does.
    engine::GameObject* effect = pushBallEffect->Instantiate(world, glm::vec3(at.x, kEffectFloorY, at.z),
                                                             engine::QuatFromEuler({kEffectTilt, yaw, 0.0f}));
    const engine::Color colour = IsPlayerTrigger() ? thrown.ColorPlayer : thrown.ColorEnemy;
    std::vector<engine::ParticleSystem*> systems;
    effect->GetComponentsInChildren(systems, true);
    for (engine::ParticleSystem* system : systems) {
        system->trailColor = colour;
    }
    // Delayed by the lifetime so the particles can be seen before the object goes.
    world.Destroy(effect, kEffectLifetime);
}

void TakeBall::ShowTutorialStep() {
    const GameManager* manager = GameManager::Instance();
    // Both indices count from 0, so this lets through only the first sublevel of the first level.
    if (!manager || manager->Level() != 0 || manager->Sublevel() != 0) {
        return;
    }
    TutorialManager::Instance()->ShowStep(1);
}

CharacterMove* TakeBall::Character() const {
    const engine::GameObject* character = GetGameObject().Parent();
    return character ? character->GetComponent<CharacterMove>() : nullptr;
}

bool TakeBall::IsPlayerTrigger() const {
    // Finds the player by the judge sitting on the same object, matched by type name; one being
    // destroyed does not count.
    for (const auto& component : GetGameObject().Components()) {
        if (!component->IsDestroying() && component->TypeName() == "PlayerBallController") {
            return true;
        }
    }
    return false;
}
