/*
 * Turns one finger into steering and aiming. A press records how far the touched floor point lies
 * from the character; Update then sends the mover the latest floor point minus that offset and,
 * while aiming, sets the player's yaw from the finger's horizontal position. StartAiming begins
 * aiming at once if a finger is down, otherwise it stores the catch for the next press. Lifting
 * the finger runs StopAiming, which asks for the throw and sends the camera back.
 */
#include "game/characters/PlayerInput.h"

#include "game/missions/MissionsManager.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/characters/CharacterMove.h"
#include "game/characters/TakeBall.h"
#include "game/characters/TutorialManager.h"
#include "game/characters/ViewTargetLine.h"
#include "game/core/GameTrace.h"
#include "game/core/Planar.h"
#include "game/match/CameraPosition.h"
#include "game/match/GameManager.h"
#include "game/match/SideManager.h"

namespace {

constexpr float kFingerRayLength = 100.0f;
// Measured on the floor plane, in world units.
constexpr float kArrivedDistance = 0.1f;
// Window size assumed when no UI system reports one.
constexpr glm::vec2 kDefaultWindow{1080.0f, 1920.0f};

// Looked up anew at each use; null when there is no game manager or it has no camera rig, so
// callers test the result.
CameraPosition* CameraRig() {
    GameManager* manager = GameManager::Instance();
    return manager ? manager->cameraPosition.Get() : nullptr;
}

}  // namespace

void PlayerInput::Describe(engine::Schema<PlayerInput>& s) {
    s.Field("characterMove", &PlayerInput::characterMove);
    s.Field("cam", &PlayerInput::cam);
    s.Field("raycastLayer", &PlayerInput::raycastLayer);
    s.Field("player", &PlayerInput::player);
    s.Field("canvas", &PlayerInput::canvas);
    s.Field("leftValueAngle", &PlayerInput::leftValueAngle, engine::FieldRange::Degrees());
    s.Field("offsetValueAngle", &PlayerInput::offsetValueAngle, engine::FieldRange::Degrees());
    s.Field("minAimValue", &PlayerInput::minAimValue, engine::FieldRange::Between(-1e5, 1e5));
    s.Field("maxAimValue", &PlayerInput::maxAimValue, engine::FieldRange::Between(-1e5, 1e5));
    s.Field("viewTargetLine", &PlayerInput::viewTargetLine);
}

void PlayerInput::Start() {
    if (player) {
        playerTakeBall.Reset(player->GetGameObject().GetComponentInChildren<TakeBall>(true));
    }
    // Without a RectTransform the width stays 0 and TurnWithFinger leaves the facing alone. The
    // width is read once, so a later resize of the panel is not followed.
    if (const auto* rect = GetComponent<engine::RectTransform>()) {
        sizeX = rect->LocalRect().size.x;
    }
}

void PlayerInput::Update() {
    // Runs before the touch test so the walk back goes on with no finger down or while input is
    // inactive.
    WalkBackToStart();
    if (!isTouch || !IsActive) {
        return;
    }
    const glm::vec2 finger = GetWorld().input.PointerPosition();
    // OnPointerDown stores the press position in lastFinger, so a finger held still after the
    // press does not count as a drag.
    if (finger != lastFinger) {
        TutorialManager::Report(TutorialManager::EnClose::DRAG);
        lastFinger = finger;
    }
    if (isAiming) {
        TurnWithFinger(finger);
    }
    // While the character holds the ball its IsStop keeps it still; the target counts after the throw.
    targetPosition = inputPoint - offsetPosition;
    if (characterMove) {
        characterMove->SetTargetPosition(targetPosition);
    }
    // Measured after the target on purpose: the character trails the finger by one frame.
    inputPoint = FloorPoint(finger);
}

void PlayerInput::WalkBackToStart() {
    // Desktop shortcut.
    if (GetWorld().input.GetKeyDown(engine::KeyCode::S)) {
        IsMoveToStart = true;
    }
    // The target is sent again each frame until the character is within kArrivedDistance of the
    // start. If the manager or its side is missing, the flag stays set and the walk is tried again
    // next frame.
    if (!IsMoveToStart || !characterMove) {
        return;
    }
    GameManager* manager = GameManager::Instance();
    const SideManager* side = manager ? manager->playerSide.Get() : nullptr;
    if (!side) {
        return;
    }
    const glm::vec2 start = side->characterStartPosition;
    characterMove->SetTargetPosition(start);
    if (glm::distance(CharacterPosition(), start) < kArrivedDistance) {
        IsMoveToStart = false;
        characterMove->ResetRotateVelocity();
    }
}

void PlayerInput::TurnWithFinger(glm::vec2 screenPixels) {
    tapJoystick = ToCanvasLocal(screenPixels);
    if (!player || sizeX <= 0.0f) {
        return;
    }
    // Adding 0.5 puts x = 0 at mid-screen, so the canvas pivot has to be at its centre. With the
    // header's default fan and a width of 1080, x = 108 gives u = 0.6, a fraction of 0.75 and a
    // yaw of -40 + 0.75 * 80 = 20 degrees.
    const float u = tapJoystick.x / sizeX + 0.5f;
    player->SetEulerAngles({0.0f, leftValueAngle + AimFraction(u) * offsetValueAngle, 0.0f});
}

float PlayerInput::AimFraction(float screenFraction) const {
    if (screenFraction < minAimValue) {
        return 0.0f;
    }
    if (screenFraction > maxAimValue) {
        return 1.0f;
    }
    // minAimValue must lie below maxAimValue, as their difference is the divisor. With 0.3 and
    // 0.7, a screen fraction of 0.4 gives 0.25.
    return (screenFraction - minAimValue) / (maxAimValue - minAimValue);
}

// Divides pixels by the canvas scale factor, then measures from the rect's pivot. At scale factor
// 2 with the pivot at (270, 480), pixel (1080, 960) becomes (540, 480) and then (270, 0). With no
// canvas the result is zero, which TurnWithFinger reads as mid-screen.
glm::vec2 PlayerInput::ToCanvasLocal(glm::vec2 screenPixels) const {
    const engine::RectTransform* rect = canvas.Get();
    const engine::Canvas* root = rect ? rect->RootCanvas() : nullptr;
    if (!root) {
        return glm::vec2(0.0f);
    }
    const float k = root->ScaleFactor();
    const engine::UiRect placed = rect->CanvasRect();
    const engine::UiRect own = rect->LocalRect();
    const glm::vec2 pivotPoint = placed.min + placed.size * rect->pivot;
    // Undo the rect's own scale so the result is in its local units.
    glm::vec2 scale(1.0f);
    // A rect with no width or height keeps scale 1, which avoids dividing by zero.
    if (own.size.x != 0.0f && own.size.y != 0.0f) {
        scale = placed.size / own.size;
    }
    return (screenPixels / k - pivotPoint) / scale;
}

glm::vec2 PlayerInput::FloorPoint(glm::vec2 screenPixels) const {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(GetWorld());
    // Without a camera or physics world the answer is the same (0, 0) as for a ray that misses.
    if (!cam || !physics) {
        return glm::vec2(0.0f);
    }
    const engine::UiSystem* ui = engine::UiSystem::Of(GetWorld());
    const engine::Ray ray = cam->ScreenPointToRay(screenPixels, ui ? ui->WindowSize() : kDefaultWindow);
    engine::RaycastHit hit;
    if (!physics->Raycast(ray.origin, ray.direction, kFingerRayLength, hit, raycastLayer)) {
        return glm::vec2(0.0f);
    }
    return Planar(hit.point);
}

glm::vec2 PlayerInput::CharacterPosition() const {
    return characterMove ? Planar(characterMove->GetTransform().Position()) : glm::vec2(0.0f);
}

void PlayerInput::OnPointerDown(const engine::PointerEventData& data) {
    // Recorded even while input is inactive, because BeginAiming uses it to tell whether a finger
    // is down.
    isTouch = true;
    if (!IsActive) {
        return;
    }
    lastFinger = data.position;
    // Update uses inputPoint before measuring it again, so it has to be fresh here.
    inputPoint = FloorPoint(data.position);
    // A touch at (2, 1) with the character at (0, -3) gives the offset (2, 4); when the finger
    // reaches (3, 1) the target becomes (1, -3), the same one-unit shift.
    offsetPosition = inputPoint - CharacterPosition();
    if (IsDelayedStartCalculate) {
        // Completes a catch already counted.
        BeginAiming(delayedPlayerPosition, delayedBallPosition);
    }
}

void PlayerInput::OnPointerUp(const engine::PointerEventData& /*data*/) {
    isTouch = false;
    if (IsActive) {
        // Every lift ends in a throw attempt; it does nothing when no ball is held.
        StopAiming();
    }
}

void PlayerInput::StartAiming(glm::vec2 playerPosition, glm::vec2 ballPosition) {
    // Counted here and not in BeginAiming, which runs a second time for a catch that waited for a
    // touch.
    for (const char* id : {"CatchTheBall50", "CatchTheBall80", "CatchTheBall100"}) {
        MissionSystem::MissionsManager::AddLevel(id, 1.0f);
    }
    BeginAiming(playerPosition, ballPosition);
}

void PlayerInput::BeginAiming(glm::vec2 playerPosition, glm::vec2 ballPosition) {
    // The two positions serve just to repeat this call at the next press; the aim itself comes
    // from the finger. A further catch before that press overwrites them.
    if (!isTouch) {
        tapJoystick = glm::vec2(0.0f);
        IsDelayedStartCalculate = true;
        delayedPlayerPosition = playerPosition;
        delayedBallPosition = ballPosition;
        return;
    }
    if (CameraPosition* rig = CameraRig()) {
        rig->MoveToAimPosition();
    }
    // The facing follows from the next frame on.
    tapJoystick = ToCanvasLocal(GetWorld().input.PointerPosition());
    IsDelayedStartCalculate = false;
    isAiming = true;
    if (viewTargetLine) {
        viewTargetLine->ShowSpheres();
    }
}

void PlayerInput::StopAiming() {
    isAiming = false;
    if (viewTargetLine) {
        viewTargetLine->HideSpheres();
    }
    if (playerTakeBall) {
        // Tested before PushBall, which can release the ball and clear this handle at once when
        // there is no kick animation.
        if (playerTakeBall->ball.Get()) {
            // The person's own throw, which the trace tells apart from the other characters' kicks.
            GameTrace("throw");
        }
        playerTakeBall->PushBall();
    }
    if (CameraPosition* rig = CameraRig()) {
        rig->MoveToGamePosition();
    }
}
