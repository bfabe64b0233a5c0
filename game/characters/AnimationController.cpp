#include "game/characters/AnimationController.h"

#include "engine/animation/Animator.h"
#include "engine/core/World.h"

namespace {

// Win and Lose pick one of their two clips with an even 0..99 draw.
constexpr int kDrawRange = 100;
constexpr int kFirstClipBelow = 50;
// Spawn picks one of the entry animations 1..3 (0 plays none).
constexpr int kFirstEntry = 1;
constexpr int kEntriesEnd = 4;

}  // namespace

void AnimationController::Describe(engine::Schema<AnimationController>& s) {
    s.Field("isPlayAudio", &AnimationController::isPlayAudio);
}

void AnimationController::Awake() {
    animator = GetComponent<engine::Animator>();
}

void AnimationController::Win() {
    const bool first = GetWorld().random.Range(0, kDrawRange) < kFirstClipBelow;
    if (animator) {
        animator->SetTrigger(first ? "dance0" : "dance1");
    }
}

void AnimationController::Lose() {
    const bool first = GetWorld().random.Range(0, kDrawRange) < kFirstClipBelow;
    if (animator) {
        animator->SetTrigger(first ? "lose0" : "lose1");
    }
}

void AnimationController::Cheer() {
    if (animator) {
        animator->SetTrigger("cheer");
    }
}

void AnimationController::EndFinish() {
    if (animator) {
        animator->SetTrigger("endFinish");
    }
}

void AnimationController::Move(glm::vec2 direction, float speed) {
    if (engine::Animator* a = animator.Get()) {
        a->SetFloat(inputX, direction.x);
        a->SetFloat(inputY, direction.y);
        a->SetFloat(speedParameter, speed);
    }
}

void AnimationController::Attack(bool isSuper, Action func) {
    attackFunc = std::move(func);
    if (animator) {
        animator->SetTrigger(isSuper ? "superAttack" : "attack");
    }
}

void AnimationController::StartStun() {
    if (animator) {
        animator->SetTrigger("fall");
    }
}

void AnimationController::EndStun(Action func) {
    stunFunc = std::move(func);
    if (animator) {
        animator->SetTrigger("getUp");
    }
}

void AnimationController::Spawn(Action func) {
    spawnFunc = std::move(func);
    SetStartGameAnimation(GetWorld().random.Range(kFirstEntry, kEntriesEnd));
}

void AnimationController::SetStartGameAnimation(int index) {
    if (animator) {
        animator->SetInteger("indexStartAnimation", index);
    }
}

void AnimationController::AttackEvent() {
    // A copy: the action may store the next one while it runs.
    if (const Action action = attackFunc) {
        action();
    }
}

void AnimationController::FinishStunEvent() {
    // A copy: the action may store the next one while it runs.
    if (const Action action = stunFunc) {
        action();
    }
}

void AnimationController::CompleteSpawnEvent() {
    // A copy: the action may store the next one while it runs.
    if (const Action action = spawnFunc) {
        action();
    }
}

void AnimationController::OnAnimationEvent(std::string_view eventName) {
    if (eventName == "AttackEvent") {
        AttackEvent();
    } else if (eventName == "FinishStunEvent") {
        FinishStunEvent();
    } else if (eventName == "CompleteSpawnEvent") {
        CompleteSpawnEvent();
    } else if (eventName == "StepLeftFoot") {
        StepLeftFoot();
    } else if (eventName == "StepRightFoot") {
        StepRightFoot();
    }
}
