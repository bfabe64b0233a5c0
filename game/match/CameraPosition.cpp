/*
 * Moves the camera rig between viewpoints and, for the player's close-up, looks for a side from
 * which no tower blocks the view. Start has to run first, as it finds the camera child that Frame,
 * Compose and Shake work through. A move to a view switches the framing, sets the wide-window
 * composition and then starts the rig's glide. Shake moves only the child, so it can overlap a
 * glide of the rig.
 */
#include "game/match/CameraPosition.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/characters/CharacterMove.h"
#include "game/match/CameraFraming.h"
#include "game/match/Tower.h"
#include "game/match/ViewLens.h"

void CameraPosition::Describe(engine::Schema<CameraPosition>& s) {
    s.Field("timeAnimation", &CameraPosition::timeAnimation, engine::FieldRange::Between(0.0, 60.0));
    s.Field("menuPosition", &CameraPosition::menuPosition);
    s.Field("gamePosition", &CameraPosition::gamePosition);
    s.Field("aimPosition", &CameraPosition::aimPosition);
    s.Field("player", &CameraPosition::player);
    s.Field("offsetPlayerPosition", &CameraPosition::offsetPlayerPosition, engine::FieldRange::Coordinate());
    s.Field("rotatePlayerPosition", &CameraPosition::rotatePlayerPosition, engine::FieldRange::Degrees());
    s.Field("closeUpBounds", &CameraPosition::closeUpBounds, engine::FieldRange::Between(0.0, 1000.0));
    s.Field("closeUpClearance", &CameraPosition::closeUpClearance, engine::FieldRange::Between(0.0, 100.0));
    s.Field("closeUpFacing", &CameraPosition::closeUpFacing, engine::FieldRange::Degrees());
    s.Field("closeUpWideShift", &CameraPosition::closeUpWideShift, engine::FieldRange::Between(-2.0, 2.0));
    s.Field("closeUpWideZoom", &CameraPosition::closeUpWideZoom, engine::FieldRange::Between(0.25, 4.0));
}

void CameraPosition::Start() {
    engine::Transform& rig = GetTransform();
    if (rig.ChildCount() > 0) {
        // The rest offset is read here, before a shake can move the camera, because Shake puts the
        // camera back on it.
        cam = rig.GetChild(0);
        camRestPosition = cam->LocalPosition();
    }
    SetPosition(menuPosition.Get());
    Frame(false);
    Compose(menuPosition.Get());
}

void CameraPosition::Frame(bool framed) {
    if (CameraFraming* framing = cam ? cam->GetGameObject().GetComponent<CameraFraming>() : nullptr) {
        framing->SetFramed(framed);
    }
}

void CameraPosition::Compose(const engine::Transform* viewpoint) {
    // A missing viewpoint, or one without a ViewLens, resets the picture to no shift and zoom 1,
    // so the previous view's composition does not linger.
    const ViewLens* lens = viewpoint ? viewpoint->GetGameObject().GetComponent<ViewLens>() : nullptr;
    Compose(lens ? lens->wideShift : glm::vec2(0.0f), lens ? lens->wideZoom : 1.0f);
}

void CameraPosition::Compose(glm::vec2 wideShift, float wideZoom) {
    if (CameraFraming* framing = cam ? cam->GetGameObject().GetComponent<CameraFraming>() : nullptr) {
        framing->Compose(wideShift, wideZoom);
    }
}

void CameraPosition::SetPosition(const engine::Transform* targetPos) {
    if (targetPos) {
        GetTransform().SetPositionAndRotation(targetPos->Position(), targetPos->Rotation());
    }
}

void CameraPosition::MoveTo(const glm::vec3& pos, const glm::vec3& rot) {
    engine::Transform& rig = GetTransform();
    engine::Tweens::Move(rig, pos, timeAnimation).SetEase(typeAnimation);
    engine::Tweens::Rotate(rig, rot, timeAnimation, engine::EnRotateMode::FAST).SetEase(typeAnimation);
}

void CameraPosition::MoveToView(const engine::Transform& viewpoint, const glm::vec3& offset) {
    Compose(&viewpoint);
    MoveTo(viewpoint.Position() + offset, viewpoint.EulerAngles());
}

void CameraPosition::MoveToViewpoint(const engine::Transform* viewpoint) {
    // Without a viewpoint the rig and the composition stay as they are, though the callers have
    // already switched the framing.
    if (viewpoint) {
        MoveToView(*viewpoint);
    }
}

void CameraPosition::MoveToMenuPosition() {
    Frame(false);
    MoveToViewpoint(menuPosition.Get());
}

void CameraPosition::MoveToGamePosition() {
    Frame(true);
    MoveToViewpoint(gamePosition.Get());
}

void CameraPosition::MoveToAimPosition() {
    Frame(true);
    MoveToViewpoint(aimPosition.Get());
}

// Returns at the first clear turn, so the order of kTurns makes small turns win over large ones.
// With the player at (0, 0), offset (0, -4), no bounds and a blocker of radius 0.9 at (0, -2),
// turn 0 looks straight through it, clearance -0.9. Turn 35 passes 2 * sin 35 = 1.15 from its
// centre, clearance 0.25, so 35 is returned.
float CameraPosition::CloseUpYaw(glm::vec2 player, glm::vec2 offset, const std::vector<Blocker>& blockers,
                                 glm::vec2 bounds) {
    constexpr float kTurns[] = {0.0f, 35.0f, -35.0f, 70.0f, -70.0f, 110.0f, -110.0f, 150.0f, -150.0f, 180.0f};
    float best = 0.0f;
    // Starting at minus infinity lets the first turn inside the bounds become the best, however
    // badly it is blocked.
    float bestClearance = -std::numeric_limits<float>::infinity();
    for (const float turn : kTurns) {
        const float r = glm::radians(turn);
        // The same turn as the rig's yaw: +z turns towards +x.
        const glm::vec2 turned(offset.x * std::cos(r) + offset.y * std::sin(r),
                               -offset.x * std::sin(r) + offset.y * std::cos(r));
        const glm::vec2 lens = player + turned;
        // The bounds are measured from the world origin, each axis on its own; a zero extent
        // leaves just that axis open.
        if ((bounds.x > 0.0f && std::abs(lens.x) > bounds.x) ||
            (bounds.y > 0.0f && std::abs(lens.y) > bounds.y)) {
            continue;
        }
        float clearance = std::numeric_limits<float>::infinity();
        const glm::vec2 sight = player - lens;
        const float length2 = glm::dot(sight, sight);
        for (const Blocker& blocker : blockers) {
            // Clamping t keeps the nearest point between lens and player, so a tower beyond either
            // end is measured to that end. A sight of zero length is measured from the lens.
            const float t =
                length2 > 0.0f ? std::clamp(glm::dot(blocker.at - lens, sight) / length2, 0.0f, 1.0f) : 0.0f;
            clearance = std::min(clearance, glm::length(blocker.at - (lens + sight * t)) - blocker.radius);
        }
        if (clearance >= 0.0f) {
            return turn;
        }
        // Strictly greater, so among equally blocked turns the earlier one stays.
        if (clearance > bestClearance) {
            bestClearance = clearance;
            best = turn;
        }
    }
    return best;
}

void CameraPosition::MoveToPlayer() {
    if (!player) {
        return;
    }
    Frame(false);
    Compose(closeUpWideShift, closeUpWideZoom);
    const glm::vec3 at = player->Position();
    std::vector<Blocker> blockers;
    for (const Tower* tower : GetWorld().FindObjectsOfType<Tower>()) {
        if (tower->IsActiveAndEnabled()) {
            const glm::vec3 p = tower->GetTransform().Position();
            blockers.push_back({{p.x, p.z}, closeUpClearance});
        }
    }
    const float yaw =
        CloseUpYaw({at.x, at.z}, {offsetPlayerPosition.x, offsetPlayerPosition.z}, blockers, closeUpBounds);
    // Turning about the vertical keeps the offset's height and matches the turn CloseUpYaw tested.
    // The rig's own yaw gets the same angle below, so the player keeps its place in the picture.
    const glm::vec3 offset =
        glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)) * offsetPlayerPosition;
    MoveTo(at + offset, rotatePlayerPosition + glm::vec3(0.0f, yaw, 0.0f));
    // The player faces the lens, as it does the close-up from behind.
    if (CharacterMove* move = player->GetGameObject().GetComponent<CharacterMove>(); move && yaw != 0.0f) {
        // With the default facing of 135 and a yaw of 35 the player turns to 170, in the same time
        // as the rig's glide.
        move->RotateTo(closeUpFacing + yaw, timeAnimation);
    }
}

void CameraPosition::Shake() {
    engine::Transform* camera = cam.Get();
    if (!camera) {
        return;
    }
    // A shake started during another one starts from a shaken pose, so each one puts the camera
    // back on its rest offset when it ends.
    engine::Handle<engine::Transform> shaken(camera);
    // Copied by value, so the callback needs only the camera's handle and not this component.
    const glm::vec3 rest = camRestPosition;
    engine::Tweens::ShakePosition(*camera, 0.3f, 0.3f, 10.0f, 90.0f, true).OnComplete([shaken, rest] {
        if (engine::Transform* target = shaken.Get()) {
            target->SetLocalPosition(rest);
        }
    });
}
