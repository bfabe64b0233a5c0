/*
 * Turns a camera's transform and settings into view and projection matrices, converts between
 * screen pixels and world space, and picks cameras out of a world. ScreenPointToRay undoes by hand
 * what ProjectionMatrix applies, so a change to zoom, lens shift or aspect in one must be made in
 * the other.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// A viewport without area counts as square, which avoids dividing by zero.
float Aspect(glm::vec2 viewport) {
    return viewport.x > 0.0f && viewport.y > 0.0f ? viewport.x / viewport.y : 1.0f;
}

}  // namespace

void Camera::Describe(Schema<Camera>& s) {
    s.Field("fieldOfView", &Camera::fieldOfView, FieldRange::AboveUpTo(0.0, 179.0));
    s.Field("nearPlane", &Camera::nearPlane, FieldRange::AboveUpTo(0.0, 1e4));
    s.Field("farPlane", &Camera::farPlane, FieldRange::AboveUpTo(0.0, 1e6));
    s.Field("orthographic", &Camera::orthographic);
    s.Field("orthographicSize", &Camera::orthographicSize, FieldRange::AboveUpTo(0.0, 1e4));
    s.Field("clearFlags", &Camera::clearFlags);
    s.Field("backgroundColor", &Camera::backgroundColor, FieldRange::Unit());
    s.Field("gradientTop", &Camera::gradientTop, FieldRange::Unit());
    s.Field("gradientBottom", &Camera::gradientBottom, FieldRange::Unit());
    s.Field("vignette", &Camera::vignette, FieldRange::Unit());
    s.Field("depth", &Camera::depth, FieldRange::Between(-1000.0, 1000.0));
    s.Field("cullingMask", &Camera::cullingMask);
    s.Field("referenceAspect", &Camera::referenceAspect);
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const glm::vec3 eye = t.Position();
    return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

// With a reference aspect of 0.5, a viewport of 0.4 widens the tangent by 0.5 / 0.4 = 1.25. The
// horizontal tangent is then 0.4 * 1.25 = 0.5 times the unwidened one, just as at the reference
// aspect.
float Camera::UnzoomedHalfHeightTangent(float aspect) const {
    const float widen =
        referenceAspect > 0.0f && aspect > 0.0f ? std::max(1.0f, referenceAspect / aspect) : 1.0f;
    return std::tan(glm::radians(fieldOfView) * 0.5f) * widen;
}

float Camera::HalfHeightTangent(float aspect) const {
    // The floor on zoom keeps the tangent above 0, where the projection would collapse.
    return UnzoomedHalfHeightTangent(aspect) * std::max(zoom, 1e-3f);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    glm::mat4 projection;
    if (orthographic) {
        const float h = orthographicSize * std::max(zoom, 1e-3f);
        projection = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
    } else {
        // Widening and zoom scale the tangent, not the angle, so atan recovers the full angle that
        // GLM takes.
        projection =
            glm::perspectiveLH_NO(2.0f * std::atan(HalfHeightTangent(aspect)), aspect, nearPlane, farPlane);
    }
    // The shift adds to x and y after the divide by w.
    glm::mat4 shift(1.0f);
    shift[3][0] = lensShift.x;
    shift[3][1] = lensShift.y;
    return shift * projection;
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPixels, glm::vec2 viewportPixels) const {
    const float aspect = Aspect(viewportPixels);
    // In a viewport 800 wide, x = 600 gives 600 / 800 * 2 - 1 = 0.5. The lens shift is subtracted
    // because the projection added it.
    const glm::vec2 ndc = viewportPixels.x > 0.0f && viewportPixels.y > 0.0f
                              ? screenPixels / viewportPixels * 2.0f - 1.0f - lensShift
                              : glm::vec2(0.0f);
    const Transform& t = GetTransform();
    const glm::quat rotation = t.Rotation();
    if (orthographic) {
        const float h = orthographicSize * std::max(zoom, 1e-3f);
        const glm::vec3 local(ndc.x * h * aspect, ndc.y * h, nearPlane);
        return {t.Position() + rotation * local, t.Forward()};
    }
    const float halfHeight = HalfHeightTangent(aspect);
    // With z at 1, multiplying by nearPlane puts the ray's origin exactly on the near plane.
    const glm::vec3 through(ndc.x * halfHeight * aspect, ndc.y * halfHeight, 1.0f);
    return {t.Position() + rotation * (through * nearPlane), glm::normalize(rotation * through)};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::vec2 viewportPixels) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(Aspect(viewportPixels)) * view;
    // In perspective w is 0 for a point level with the eye; the centre of the viewport is returned
    // instead of dividing by it.
    const glm::vec2 ndc = clip.w != 0.0f ? glm::vec2(clip) / clip.w : glm::vec2(0.0f);
    return {(ndc * 0.5f + 0.5f) * viewportPixels, view.z};
}

// The range test comes first because shifting a 32-bit value by 32 or more, or by a negative
// count, is undefined.
bool Camera::DrawsLayer(int layer) const {
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(cullingMask) >> layer) & 1u) != 0;
}

Camera* Camera::Main(World& world) {
    for (Camera* camera : world.FindObjectsOfType<Camera>()) {
        if (camera->IsActiveAndEnabled() && camera->GetGameObject().CompareTag("MainCamera")) {
            return camera;
        }
    }
    return nullptr;
}

std::vector<Camera*> Camera::AllActive(World& world) {
    std::vector<Camera*> cameras = world.FindObjectsOfType<Camera>();
    std::erase_if(cameras, [](const Camera* c) { return !c->IsActiveAndEnabled(); });
    // The sort must be stable so that cameras of equal depth keep the order in which the world
    // lists them.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

}  // namespace engine
