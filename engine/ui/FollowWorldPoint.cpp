/*
 * Each LateUpdate projects the target's position plus offset through the main camera to window
 * pixels, then divides by the canvas scale to place the element. If the target, rect, camera,
 * UiSystem or canvas is missing, the element stays where it was.
 */
#include "engine/ui/FollowWorldPoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void FollowWorldPoint::Describe(Schema<FollowWorldPoint>& s) {
    s.Field("target", &FollowWorldPoint::target);
    s.Field("offset", &FollowWorldPoint::offset);
}

const Camera* FollowWorldPoint::MainCamera() {
    const Camera* cached = mainCamera.Get();
    // The cached camera must be rechecked, since it can be disabled or lose its tag while still
    // existing.
    if (!cached || !cached->IsActiveAndEnabled() || !cached->GetGameObject().CompareTag("MainCamera")) {
        mainCamera.Reset(Camera::Main(GetWorld()));
    }
    return mainCamera.Get();
}

void FollowWorldPoint::LateUpdate() {
    const Transform* point = target.Get();
    RectTransform* rect = GetComponent<RectTransform>();
    const Camera* camera = MainCamera();
    const UiSystem* ui = UiSystem::Of(GetWorld());
    const Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
    if (!point || !rect || !camera || !ui || !canvas) {
        return;
    }
    const glm::vec3 screen = camera->WorldToScreenPoint(point->Position() + offset, ui->WindowSize());
    const float k = canvas->ScaleFactor();
    if (screen.z <= 0.0f || k <= 0.0f) {
        rect->SetWorldPosition(glm::vec2(-100000.0f));
        return;
    }
    // Pixels become canvas units: at scale 2, pixel (600, 400) lands at (300, 200).
    rect->SetWorldPosition(glm::vec2(screen.x, screen.y) / k);
}

}  // namespace engine
