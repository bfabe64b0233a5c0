/*
 * Moves the camera rig between the menu, game, aim and player views and shakes the camera child.
 * The MoveTo methods pair a glide of the rig with a call to Frame, which switches CameraFraming on
 * the camera on or off. Start has to run first, because it finds the camera child that both Frame
 * and Shake need.
 */
#include "game/match/CameraPosition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/match/CameraFraming.h"

void CameraPosition::Describe(engine::Schema<CameraPosition>& s) {
    s.Field("timeAnimation", &CameraPosition::timeAnimation, engine::FieldRange::Between(0.0, 60.0));
    s.Field("menuPosition", &CameraPosition::menuPosition);
    s.Field("gamePosition", &CameraPosition::gamePosition);
    s.Field("aimPosition", &CameraPosition::aimPosition);
    s.Field("player", &CameraPosition::player);
    s.Field("offsetPlayerPosition", &CameraPosition::offsetPlayerPosition, engine::FieldRange::Coordinate());
    s.Field("rotatePlayerPosition", &CameraPosition::rotatePlayerPosition, engine::FieldRange::Degrees());
}

void CameraPosition::Start() {
    engine::Transform& rig = GetTransform();
    if (rig.ChildCount() > 0) {
        cam = rig.GetChild(0);
        // Taken before any shake, so Shake has an undisturbed offset to return to.
        camRestPosition = cam->LocalPosition();
    }
    SetPosition(menuPosition.Get());
    Frame(false);
}

// Does nothing when the rig has no camera child or the camera has no CameraFraming.
void CameraPosition::Frame(bool framed) {
    if (CameraFraming* framing = cam ? cam->GetGameObject().GetComponent<CameraFraming>() : nullptr) {
        framing->SetFramed(framed);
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

void CameraPosition::MoveToViewpoint(const engine::Transform* viewpoint) {
    if (viewpoint) {
        MoveTo(viewpoint->Position(), viewpoint->EulerAngles());
    }
}

void CameraPosition::MoveToMenuPosition() {
    // Framing switches even if the viewpoint is not set, since only MoveToViewpoint checks that.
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

void CameraPosition::MoveToPlayer() {
    // Without a player neither the framing nor the rig changes.
    if (player) {
        Frame(false);
        MoveTo(player->Position() + offsetPlayerPosition, rotatePlayerPosition);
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
    // The rest offset is copied and the camera held by handle, so the callback reads nothing from
    // this component and skips a camera that is gone.
    const glm::vec3 rest = camRestPosition;
    engine::Tweens::ShakePosition(*camera, 0.3f, 0.3f, 10.0f, 90.0f, true).OnComplete([shaken, rest] {
        if (engine::Transform* target = shaken.Get()) {
            target->SetLocalPosition(rest);
        }
    });
}
