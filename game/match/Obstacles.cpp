/*
 * Sets up an obstacle's motions once, in Start, and leaves them to the tween engine; there is no
 * per-frame code here. Each enabled motion first puts the object at its own starting point and
 * then starts an endless linear tween. The slide is prepared first, so the steps after it read the
 * pose it has set.
 */
#include "game/match/Obstacles.h"

#include "engine/core/Euler.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

void Obstacles::Describe(engine::Schema<Obstacles>& s) {
    s.Field("canMoveXZ", &Obstacles::canMoveXZ);
    s.Field("startPoint", &Obstacles::startPoint, engine::FieldRange::Coordinate());
    s.Field("finishPoint", &Obstacles::finishPoint, engine::FieldRange::Coordinate());
    s.Field("moveXZTime", &Obstacles::moveXZTime, engine::FieldRange::AboveUpTo(0.0, 3600.0));
    s.Field("canMoveY", &Obstacles::canMoveY);
    s.Field("upPoint", &Obstacles::upPoint, engine::FieldRange::Coordinate());
    s.Field("downPoint", &Obstacles::downPoint, engine::FieldRange::Coordinate());
    s.Field("moveYTime", &Obstacles::moveYTime, engine::FieldRange::AboveUpTo(0.0, 3600.0));
    s.Field("canRotate", &Obstacles::canRotate);
    s.Field("turnoverTime", &Obstacles::turnoverTime, engine::FieldRange::AboveUpTo(0.0, 3600.0));
    s.Field("isInvertRotate", &Obstacles::isInvertRotate);
}

void Obstacles::Start() {
    engine::Transform& transform = GetTransform();
    if (canMoveXZ) {
        // The authored height is used for both ends, so the slide itself stays level.
        const float height = transform.Position().y;
        transform.SetPosition({startPoint.x, height, startPoint.y});
        const glm::vec2 along = finishPoint - startPoint;
        // Coinciding ends have no direction, and normalizing a zero vector would give NaN; the
        // authored rotation is kept then.
        if (glm::dot(along, along) > 0.0f) {
            // Turn so that the right-hand axis (+x) points along the slide: yaw of +x is 90.
            const glm::vec2 dir = glm::normalize(along);
            // A slide along +x gives atan2(1, 0) = 90, so yaw 0; one along +z gives 0 - 90 = -90.
            const float yaw = glm::degrees(std::atan2(dir.x, dir.y)) - 90.0f;
            transform.SetRotation(engine::QuatFromEuler({0.0f, yaw, 0.0f}));
        }
        engine::Tweens::Move(transform, {finishPoint.x, height, finishPoint.y}, moveXZTime)
            .SetEase(engine::EnEase::LINEAR)
            .SetLoops(-1, engine::EnLoopType::YOYO);
    }
    if (canMoveY) {
        // Only the height is replaced, so the ground position chosen above survives.
        glm::vec3 position = transform.Position();
        position.y = downPoint;
        transform.SetPosition(position);
        engine::Tweens::MoveY(transform, upPoint, moveYTime)
            .SetEase(engine::EnEase::LINEAR)
            .SetLoops(-1, engine::EnLoopType::YOYO);
    }
    if (canRotate) {
        // The sign alone picks the direction; the linear ease joins one turn to the next without a
        // pause.
        engine::Tweens::Rotate(transform, {0.0f, isInvertRotate ? -360.0f : 360.0f, 0.0f}, turnoverTime,
                               engine::EnRotateMode::FAST_BEYOND_360)
            .SetEase(engine::EnEase::LINEAR)
            .SetLoops(-1, engine::EnLoopType::INCREMENTAL);
    }
}
