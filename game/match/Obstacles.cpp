/*
 * Sets an obstacle moving with endless tweens and answers, in ground coordinates, which floor
 * those motions cover. SweptFloor turns the settings and the box collider into a segment with an
 * outline; NearestOutside pushes a point out of that shape, and the other floor queries are built
 * on it. The answer covers the whole slide or spin, not just where the box is at this moment.
 * Update uses the same query to ease characters off the foot of an obstacle that only bobs.
 */
#include "game/match/Obstacles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Euler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/Tweens.h"
#include "game/characters/CharacterMove.h"
#include "game/core/Planar.h"
#include "game/match/GameManager.h"

namespace {

constexpr int kPushOutPasses = 3;  // neighbouring sweeps may push a point into each other
// A character's body as a post sees it, and how fast the post shoves it off its foot: a bump of
// a tenth of a second, not a jump.
constexpr float kBodyRadius = 0.35f;
constexpr float kShoveSpeed = 8.0f;  // metres per second

}  // namespace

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
        const float height = transform.Position().y;
        transform.SetPosition({startPoint.x, height, startPoint.y});
        const glm::vec2 along = finishPoint - startPoint;
        // A slide of zero length has no direction to normalize, so the authored rotation stays.
        if (glm::dot(along, along) > 0.0f) {
            // Turn so that the right-hand axis (+x) points along the slide: yaw of +x is 90.
            const glm::vec2 dir = glm::normalize(along);
            // A slide towards +x gives 90 - 90 = 0, no turn; one towards +z gives 0 - 90 = -90.
            const float yaw = glm::degrees(std::atan2(dir.x, dir.y)) - 90.0f;
            transform.SetRotation(engine::QuatFromEuler({0.0f, yaw, 0.0f}));
        }
        engine::Tweens::Move(transform, {finishPoint.x, height, finishPoint.y}, moveXZTime)
            .SetEase(engine::EnEase::LINEAR)
            .SetLoops(-1, engine::EnLoopType::YOYO);
    }
    if (canMoveY) {
        glm::vec3 position = transform.Position();
        position.y = downPoint;
        transform.SetPosition(position);
        engine::Tweens::MoveY(transform, upPoint, moveYTime)
            .SetEase(engine::EnEase::LINEAR)
            .SetLoops(-1, engine::EnLoopType::YOYO);
    }
    if (canRotate) {
        // A full turn ends in the orientation it began with, so the mode has to keep the 360
        // degrees instead of taking the shortest way. Incremental loops carry on from there, where
        // a yoyo would spin back.
        engine::Tweens::Rotate(transform, {0.0f, isInvertRotate ? -360.0f : 360.0f, 0.0f}, turnoverTime,
                               engine::EnRotateMode::FAST_BEYOND_360)
            .SetEase(engine::EnEase::LINEAR)
            .SetLoops(-1, engine::EnLoopType::INCREMENTAL);
    }
}

void Obstacles::Update() {
    // A sliding or spinning obstacle pushes bodies itself; one that comes up from below meets them
    // from underneath, where nothing pushes sideways, and would stand in whoever waits on its foot.
    if (!canMoveY || canMoveXZ || canRotate) {
        return;
    }
    const engine::BoxCollider* box = GetGameObject().GetComponent<engine::BoxCollider>();
    const GameManager* manager = GameManager::Find();
    if (!box || !manager) {
        return;
    }
    // The floor is at height 0 and this is the top of the box. With a centre at 0.5 and a height
    // of 1, an obstacle at -1 tops out at 0 and is skipped, while one at -0.5 reaches 0.5 and
    // shoves.
    if (GetTransform().Position().y + box->center.y + 0.5f * box->size.y <= 0.0f) {
        return;  // still under the floor
    }
    const float step = kShoveSpeed * GetWorld().time.deltaTime;
    auto shove = [&](CharacterMove* character) {
        if (!character) {
            return;
        }
        engine::Transform& body = character->GetTransform();
        const glm::vec3 at = body.Position();
        const glm::vec2 out = NearestOutside({at.x, at.z}, kBodyRadius);
        const glm::vec2 away = out - glm::vec2(at.x, at.z);
        const float distance = glm::length(away);
        // Zero distance means the body is already clear; a zero step means no game time passed
        // this frame.
        if (distance <= 0.0f || step <= 0.0f) {
            return;
        }
        // The step is capped by the distance left, so the last one lands on the edge without
        // overshooting. At 60 frames a second a step is 8 / 60, about 0.13 m, so a body 0.3 m deep
        // is out in three frames.
        const glm::vec2 move = distance <= step ? away : away / distance * step;
        body.SetPosition({at.x + move.x, at.y, at.z + move.y});
    };
    shove(manager->playerCharacterMove.Get());
    for (const GameManager::BotInfo& bot : manager->bots) {
        shove(bot.characterMove.Get());
    }
}

// Returns false when there is no floor to avoid: no enabled box, no motion, or a bob that stays
// below. The caller must not use `sweep` then.
bool Obstacles::SweptFloor(Sweep& sweep) const {
    const engine::BoxCollider* box = GetGameObject().GetComponent<engine::BoxCollider>();
    if (!box || !box->IsEnabled() || !(canMoveXZ || canMoveY || canRotate)) {
        return false;
    }
    const engine::Transform& transform = GetTransform();
    const glm::vec3 half = box->size * 0.5f;
    if (canMoveY && !canMoveXZ && !canRotate && upPoint + box->center.y + half.y <= 0.0f) {
        return false;  // bobs below the floor only
    }
    const glm::vec3 centre = transform.Rotation() * box->center;
    const glm::vec3 axis = transform.Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    // Without a slide both ends are the box's present centre, a run of zero length. The collider's
    // offset is rotated first, as it is given in the obstacle's own axes.
    sweep.from = sweep.to = Planar(transform.Position() + centre);
    // An x axis standing upright has no direction on the ground, so world x takes its place.
    sweep.along = glm::length(Planar(axis)) > 0.0f ? glm::normalize(Planar(axis)) : glm::vec2(1.0f, 0.0f);
    // The authored ends replace the present position, so the result is the same at every moment of
    // the slide.
    if (canMoveXZ) {
        const glm::vec2 offset = Planar(centre);
        sweep.from = startPoint + offset;
        sweep.to = finishPoint + offset;
    }
    sweep.half = {half.x, half.z};
    // The corners draw the widest circle, hence the half diagonal: a 6 by 8 box has halves 3 and 4
    // and a radius of 5. Zero selects the square outline.
    sweep.radius = canRotate ? std::sqrt(half.x * half.x + half.z * half.z) : 0.0f;
    return true;
}

bool Obstacles::Sweeps(glm::vec2 point, float margin) const {
    // An exact comparison is enough, because a point outside comes back untouched. A point right
    // on the edge counts as outside.
    return NearestOutside(point, margin) != point;
}

glm::vec2 Obstacles::NearestOutside(glm::vec2 point, float margin) const {
    Sweep sweep;
    if (!SweptFloor(sweep)) {
        return point;
    }
    const glm::vec2 run = sweep.to - sweep.from;
    const float length = glm::length(run);
    if (sweep.radius > 0.0f) {
        // Distance to the segment against the spin's radius.
        const float t = length > 0.0f
                            ? std::clamp(glm::dot(point - sweep.from, run) / (length * length), 0.0f, 1.0f)
                            : 0.0f;
        const glm::vec2 nearest = sweep.from + run * t;
        const glm::vec2 away = point - nearest;
        const float distance = glm::length(away);
        const float reach = sweep.radius + margin;
        if (distance >= reach) {
            return point;
        }
        // A point exactly on the segment has no direction away from it, so it leaves square to the
        // box's x axis.
        const glm::vec2 out = distance > 0.0f ? away / distance : glm::vec2(-sweep.along.y, sweep.along.x);
        return nearest + out * reach;
    }
    // A box sliding along its own x axis: a rectangle from one end of the run to the other.
    const glm::vec2 along = length > 0.0f ? run / length : sweep.along;
    const glm::vec2 across(-along.y, along.x);
    const glm::vec2 middle = 0.5f * (sweep.from + sweep.to);
    const glm::vec2 local = point - middle;
    const float a = glm::dot(local, along);
    const float c = glm::dot(local, across);
    // Half the run plus half the box plus the margin: a run of 4 with a half extent of 1 and a
    // margin of 0.5 gives 3.5.
    const float halfAlong = 0.5f * length + sweep.half.x + margin;
    const float halfAcross = sweep.half.y + margin;
    const float inAlong = halfAlong - std::abs(a);
    const float inAcross = halfAcross - std::abs(c);
    if (inAlong <= 0.0f || inAcross <= 0.0f) {
        return point;
    }
    // Leaves through the nearer edge and keeps the other coordinate. With depths of 0.5 along and
    // 0.8 across, the point goes out past the end of the run; a tie goes sideways.
    if (inAcross <= inAlong) {
        return middle + along * a + across * (c >= 0.0f ? halfAcross : -halfAcross);
    }
    return middle + along * (a >= 0.0f ? halfAlong : -halfAlong) + across * c;
}

bool Obstacles::AnySweeps(const std::vector<engine::Handle<Obstacles>>& obstacles, glm::vec2 point,
                          float margin) {
    for (const engine::Handle<Obstacles>& obstacle : obstacles) {
        if (obstacle && obstacle->Sweeps(point, margin)) {
            return true;
        }
    }
    return false;
}

glm::vec2 Obstacles::OutsideAll(const std::vector<engine::Handle<Obstacles>>& obstacles, glm::vec2 point,
                                float margin) {
    // Leaving one sweep can land the point in another already checked, so the list is gone through
    // again until a pass moves nothing. After the last pass the point is returned as it is, even
    // if overlapping sweeps still hold it.
    for (int pass = 0; pass < kPushOutPasses; ++pass) {
        bool moved = false;
        for (const engine::Handle<Obstacles>& obstacle : obstacles) {
            if (!obstacle) {
                continue;
            }
            const glm::vec2 out = obstacle->NearestOutside(point, margin);
            if (out != point) {
                point = out;
                moved = true;
            }
        }
        if (!moved) {
            break;
        }
    }
    return point;
}

// The list is a snapshot: obstacles added to the world later are not in it, and ones that go leave
// an empty handle.
std::vector<engine::Handle<Obstacles>> Obstacles::AllOf(const engine::World& world) {
    std::vector<engine::Handle<Obstacles>> all;
    for (Obstacles* obstacle : world.FindObjectsOfType<Obstacles>()) {
        all.emplace_back(obstacle);
    }
    return all;
}
