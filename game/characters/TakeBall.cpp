#include "game/characters/TakeBall.h"

#include "engine/core/Euler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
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
    ball.Reset(entering);
    if (!entering || !ballController || !ballController->CheckNeedTakeBall(*entering)) {
        return;
    }
    if (CharacterMove* move = Character()) {
        move->IsStop = true;
    }
    holding = true;
    entering->StopMove(&GetTransform());
    if (control) {
        control->StartAiming(Planar(GetTransform().Position()), Planar(entering->GetTransform().Position()));
    }
}

void TakeBall::OnTriggerExit(engine::Collider& other) {
    if (other.GetGameObject().CompareTag("Ball") && ballController) {
        ballController->BallExitTrigger();
    }
}

void TakeBall::PushBall() {
    const Ball* held = ball.Get();
    if (!held) {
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
    if (held) {
        SoundManager::Play("ball");
        SpawnPushEffect(*held);
        const glm::vec2 force = Planar(held->GetTransform().Position()) - Planar(GetTransform().Position());
        held->StartMove(force);
    }
    if (move) {
        move->IsStop = false;
    }
    ball.Reset();
    holding = false;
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
}

void TakeBall::SpawnPushEffect(const Ball& thrown) const {
    if (!pushBallEffect) {
        return;
    }
    const glm::vec3 at = thrown.GetTransform().Position();
    const float yaw = GetTransform().EulerAngles().y;
    engine::World& world = GetWorld();
    engine::GameObject* effect = pushBallEffect->Instantiate(world, glm::vec3(at.x, kEffectFloorY, at.z),
                                                             engine::QuatFromEuler({kEffectTilt, yaw, 0.0f}));
    const engine::Color colour = IsPlayerTrigger() ? thrown.ColorPlayer : thrown.ColorEnemy;
    std::vector<engine::ParticleSystem*> systems;
    effect->GetComponentsInChildren(systems, true);
    for (engine::ParticleSystem* system : systems) {
        system->trailColor = colour;
    }
    world.Destroy(effect, kEffectLifetime);
}

void TakeBall::ShowTutorialStep() {
    const GameManager* manager = GameManager::Instance();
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
    for (const auto& component : GetGameObject().Components()) {
        if (!component->IsDestroying() && component->TypeName() == "PlayerBallController") {
            return true;
        }
    }
    return false;
}
