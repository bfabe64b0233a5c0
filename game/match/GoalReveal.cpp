#include "game/match/GoalReveal.h"

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

void GoalReveal::Describe(engine::Schema<GoalReveal>& s) {
    s.Field("seconds", &GoalReveal::seconds, engine::FieldRange::AboveUpTo(0.0, 10.0));
    s.Field("startHeight", &GoalReveal::startHeight, engine::FieldRange::Unit());
}

void GoalReveal::Awake() {
    restScale = GetTransform().LocalScale();
}

void GoalReveal::OnEnable() {
    engine::Transform& transform = GetTransform();
    // A gate opened again while still rising starts over from the floor.
    engine::TweenManager::Of(GetWorld()).KillTarget(transform);
    transform.SetLocalScale({restScale.x, restScale.y * startHeight, restScale.z});
    engine::Tweens::Scale(transform, restScale, seconds).SetEase(engine::EnEase::OUT_BACK);
}
