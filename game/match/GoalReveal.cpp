/*
 * Drops the frame below its authored place each time it is enabled and tweens it back up,
 * measuring from the position saved in Awake so that repeated openings do not drift.
 */
#include "game/match/GoalReveal.h"

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

void GoalReveal::Describe(engine::Schema<GoalReveal>& s) {
    s.Field("seconds", &GoalReveal::seconds, engine::FieldRange::AboveUpTo(0.0, 10.0));
    s.Field("depth", &GoalReveal::depth, engine::FieldRange::Between(0.0, 10.0));
}

void GoalReveal::Awake() {
    restPosition = GetTransform().LocalPosition();
}

void GoalReveal::OnEnable() {
    engine::Transform& transform = GetTransform();
    // A gate opened again while its frame still rises starts over from under the floor.
    engine::TweenManager::Of(GetWorld()).KillTarget(transform);
    // With a rest height of 2 and a depth of 1.6 the rise starts at 0.4.
    transform.SetLocalPosition(restPosition - glm::vec3(0.0f, depth, 0.0f));
    engine::Tweens::LocalMoveY(transform, restPosition.y, seconds).SetEase(engine::EnEase::OUT_BACK);
}
