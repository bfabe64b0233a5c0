/*
 * Spins the arrow by a random angle and turns the yaw it stops at into a playing side. The side is
 * not chosen beforehand: SelectSide starts the tween, and its completion callback reads the final
 * angle and passes it through SideForYaw.
 */
#include "game/characters/ArrowSelectMove.h"

#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

void ArrowSelectMove::Describe(engine::Schema<ArrowSelectMove>& s) {
    s.Field("minRandomRotateValue", &ArrowSelectMove::minRandomRotateValue, engine::FieldRange::Degrees());
    s.Field("maxRandomRotateValue", &ArrowSelectMove::maxRandomRotateValue, engine::FieldRange::Degrees());
    s.Field("timeRotate", &ArrowSelectMove::timeRotate, engine::FieldRange::AboveUpTo(0.0, 60.0));
    s.Field("views", &ArrowSelectMove::views);
}

// fmod keeps the sign of its input, so negative yaws are shifted up by one turn. For example, -90
// becomes 270 and gives PLAYER, while 725 becomes 5 and gives ENEMY.
EnPlayingSide ArrowSelectMove::SideForYaw(float yawDegrees) {
    float yaw = std::fmod(yawDegrees, 360.0f);
    if (yaw < 0.0f) {
        yaw += 360.0f;
    }
    return yaw < 180.0f ? EnPlayingSide::ENEMY : EnPlayingSide::PLAYER;
}

void ArrowSelectMove::SelectSide(RetSide func) {
    // Whole turns don't affect the result: 2000 degrees is five circles plus 200, so from yaw 0
    // the arrow stops at 200, which is PLAYER.
    const float turn = GetWorld().random.Range(minRandomRotateValue, maxRandomRotateValue);
    engine::Transform& arrow = GetTransform();
    // The tween has the transform as target: destroying the arrow drops the callback with it.
    engine::Tweens::Rotate(arrow, {0.0f, turn, 0.0f}, timeRotate, engine::EnRotateMode::FAST_BEYOND_360)
        .SetEase(engine::EnEase::OUT_CUBIC)
        .OnComplete([&arrow, func = std::move(func)] {
            // An empty callback is allowed; the arrow then spins without reporting a side.
            if (func) {
                func(SideForYaw(arrow.EulerAngles().y));
            }
        });
}

void ArrowSelectMove::ShowArrow() {
    SetViewsActive(true);
}

void ArrowSelectMove::HideArrow() {
    SetViewsActive(false);
}

void ArrowSelectMove::SetViewsActive(bool active) {
    for (const auto& view : views) {
        if (view) {
            view->SetActive(active);
        }
    }
}

void ArrowSelectMove::ResetRotate() {
    // The identity rotation; glm's constructor takes w first.
    GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}
