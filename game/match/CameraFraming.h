#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/ScreenRectMemo.h"

namespace engine {
class Camera;
class RectTransform;
class Transform;
}  // namespace engine

// Sits on the main camera and keeps the field in the part of the screen the HUD leaves free:
// each frame it zooms and shifts the camera's picture so that every `area` point lies inside the
// window (less `margin`) and below the HUD rects of the upper half (above those of the lower
// half). The rig's pose is what gets framed, so a camera shake still moves the picture.
//
// Close-ups and the menu are composed by hand: `SetFramed(false)` blends the picture back to
// the camera's own over `blendTime`. A hand-composed view may move and widen its picture on a
// wide window (`Compose`, from the viewpoint's ViewLens), blended in over the same time.
class CameraFraming : public engine::Component {
public:
    static void Describe(engine::Schema<CameraFraming>& s);

    std::vector<glm::vec3> area;                             // world points that must stay on screen
    std::vector<engine::Handle<engine::RectTransform>> hud;  // rects the field keeps out of
    float margin = 0.02f;                                    // fraction of the viewport
    float blendTime = 0.5f;                                  // seconds between framed and not
    float minZoom = 0.6f;                                    // how far it may move in, as a zoom

    struct Fit {
        float zoom = 1.0f;
        float shift = 0.0f;  // vertical, normalised device units
    };
    // The zoom and vertical shift that fit the points (normalised device coordinates at zoom 1,
    // no shift) between `bottom` and `top` and inside |x| <= `side`.
    static Fit Solve(const std::vector<glm::vec2>& points, float bottom, float top, float side,
                     float minZoom);

    // Whether the picture is framed (blends over blendTime). Starts unframed.
    void SetFramed(bool framed);
    bool IsFramed() const { return target > 0.5f; }
    // The unframed picture's shift and zoom while the window is wider than tall (as ViewLens);
    // an upright window, or (0, 1), shows the camera's own picture.
    void Compose(glm::vec2 wideShift, float wideZoom);
    // The shift (x, y) and zoom (z) the unframed picture has now.
    glm::vec3 Composition() const { return composed; }

    void Awake() override;
    void LateUpdate() override;

private:
    Fit Measure(const engine::Camera& camera, glm::vec2 viewport);

    engine::Camera* camera = nullptr;
    std::vector<engine::ScreenRectMemo> hudRects;  // one per `hud` entry: the HUD rarely moves
    std::vector<glm::vec2> projected;              // scratch of Measure, kept so frames allocate nothing
    // The last fit and everything it was worked out from: a still rig over an unchanged HUD
    // gets the same fit again.
    struct Measured {
        const engine::Transform* pose = nullptr;
        uint64_t poseVersion = 0;
        float tanV = 0.0f;
        float aspect = 0.0f;
        float nearPlane = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
        float side = 0.0f;
        float minZoom = 0.0f;
        std::vector<glm::vec3> area;
        Fit fit;
    };
    std::optional<Measured> measured;
    float weight = 0.0f;
    float target = 0.0f;
    glm::vec3 wideComposition{0.0f, 0.0f, 1.0f};  // shift x, y and zoom asked for a wide window
    glm::vec3 composed{0.0f, 0.0f, 1.0f};         // where the blend towards it stands
};
