/*
 * Fits world points into the band of the screen the HUD leaves free and blends that fit with a
 * hand-set picture. SetFramed and Compose only store goals; LateUpdate moves the framing weight
 * and the composition towards them and writes the camera's zoom and lens shift. Measure finds the
 * band and projects the points, and Solve turns both into a fit. A larger zoom value shows more of
 * the world, since screen positions are divided by it.
 */
#include "game/match/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/SameBits.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

void CameraFraming::Describe(engine::Schema<CameraFraming>& s) {
    s.Field("area", &CameraFraming::area);
    s.Field("hud", &CameraFraming::hud);
    s.Field("margin", &CameraFraming::margin);
    s.Field("blendTime", &CameraFraming::blendTime);
    s.Field("minZoom", &CameraFraming::minZoom);
}

CameraFraming::Fit CameraFraming::Solve(const std::vector<glm::vec2>& points, float bottom, float top,
                                        float side, float minZoom) {
    // With no points, or when the HUD and margin leave no band, the default fit comes back: zoom
    // 1, no shift.
    if (points.empty() || top <= bottom || side <= 0.0f) {
        return {};
    }
    float low = points.front().y;
    float high = low;
    float wide = 0.0f;
    for (const glm::vec2& p : points) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
        wide = std::max(wide, std::abs(p.x));
    }
    // Zooming scales about the centre, the shift then centres the field in the free band.
    const float zoom = std::max({wide / side, (high - low) / (top - bottom), minZoom});
    // A point lands at y / zoom + shift. When height decides, points from -1 to 2.2 in a band from
    // -0.96 to 0.64 need zoom 3.2 / 1.6 = 2, and the shift -0.16 - 0.3 = -0.46 puts them exactly
    // on the band's edges.
    return {zoom, (top + bottom) * 0.5f - (high + low) * 0.5f / zoom};
}

void CameraFraming::SetFramed(bool framed) {
    target = framed ? 1.0f : 0.0f;
}

void CameraFraming::Compose(glm::vec2 wideShift, float wideZoom) {
    wideComposition = {wideShift, wideZoom > 0.0f ? wideZoom : 1.0f};
}

void CameraFraming::Awake() {
    camera = GetGameObject().GetComponent<engine::Camera>();
}

CameraFraming::Fit CameraFraming::Measure(const engine::Camera& cam, glm::vec2 viewport) {
    const float aspect = viewport.x / viewport.y;
    const float tanV = cam.UnzoomedHalfHeightTangent(aspect);
    const float tanH = tanV * aspect;
    const engine::Transform* parent = cam.GetTransform().Parent();
    const engine::Transform& pose = parent ? *parent : cam.GetTransform();

    // Normalised coordinates span 2 across the viewport, so a margin of 0.02 becomes 0.04 here.
    const float edgeX = 2.0f * margin;
    const float edgeY = 2.0f * margin;
    float top = 1.0f - edgeY;
    float bottom = -1.0f + edgeY;
    hudRects.resize(hud.size());
    for (size_t i = 0; i < hud.size(); ++i) {
        const engine::RectTransform* rect = hud[i].Get();
        if (!rect || !rect->GetGameObject().ActiveInHierarchy()) {
            continue;
        }
        const engine::UiRect r = hudRects[i].ScreenRect(*rect);
        // The rect's centre decides which edge it pushes in. In a viewport 1000 high, an upper
        // rect whose lower edge is at 820 caps top at 0.64 - 0.04 = 0.60.
        if (r.Center().y >= viewport.y * 0.5f) {
            top = std::min(top, r.min.y / viewport.y * 2.0f - 1.0f - edgeY);
        } else {
            bottom = std::max(bottom, r.Max().y / viewport.y * 2.0f - 1.0f + edgeY);
        }
    }
    const float side = 1.0f - edgeX;
    const uint64_t poseVersion = pose.Version();
    // The inputs of the fit are compared bit for bit, the area by content, so an edited point or
    // margin is picked up by the next Measure.
    if (measured && measured->pose == &pose && measured->poseVersion == poseVersion &&
        engine::SameBits(measured->tanV, tanV) && engine::SameBits(measured->aspect, aspect) &&
        engine::SameBits(measured->nearPlane, cam.nearPlane) && engine::SameBits(measured->top, top) &&
        engine::SameBits(measured->bottom, bottom) && engine::SameBits(measured->side, side) &&
        engine::SameBits(measured->minZoom, minZoom) && measured->area.size() == area.size() &&
        std::equal(area.begin(), area.end(), measured->area.begin(),
                   [](const glm::vec3& a, const glm::vec3& b) { return engine::SameBits(a, b); })) {
        return measured->fit;
    }

    const glm::vec3 eye = pose.Position();
    const glm::vec3 forward = pose.Forward();
    const glm::vec3 right = pose.Right();
    const glm::vec3 up = pose.Up();
    projected.clear();
    for (const glm::vec3& p : area) {
        const glm::vec3 d = p - eye;
        const float depth = glm::dot(d, forward);
        if (depth <= cam.nearPlane) {
            continue;  // behind the lens: no zoom brings it in
        }
        // Dividing by depth times the tangent puts the edges of the unzoomed view at -1 and 1, the
        // units of the band.
        projected.emplace_back(glm::dot(d, right) / (depth * tanH), glm::dot(d, up) / (depth * tanV));
    }
    const Fit fit = Solve(projected, bottom, top, side, minZoom);
    measured =
        Measured{&pose, poseVersion, tanV, aspect, cam.nearPlane, top, bottom, side, minZoom, area, fit};
    return fit;
}

void CameraFraming::LateUpdate() {
    if (!camera) {
        return;
    }
    const float step = blendTime > 0.0f ? static_cast<float>(GetWorld().time.deltaTime) / blendTime : 1.0f;
    weight = target > weight ? std::min(target, weight + step) : std::max(target, weight - step);
    const engine::UiSystem* ui = engine::UiSystem::Of(GetWorld());
    const glm::vec2 viewport = ui ? ui->WindowSize() : glm::vec2(0.0f);
    // The composition glides at one unit (of shift, or of zoom) per blend time.
    const bool wide = viewport.x > viewport.y;
    const glm::vec3 goal = wide ? wideComposition : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 towards = goal - composed;
    const float distance = glm::length(towards);
    // The first case also takes a distance of zero, which the division could not.
    composed = distance <= step ? goal : composed + towards * (step / distance);
    // Measure divides by the viewport size, so an empty viewport has to leave here; a weight of 0
    // needs no fit at all.
    if (weight <= 0.0f || viewport.x <= 0.0f || viewport.y <= 0.0f) {
        camera->zoom = composed.z;
        camera->lensShift = glm::vec2(composed);
        return;
    }
    const Fit fit = Measure(*camera, viewport);
    // Smooth in and out of a framed pose, eased so the glide does not jolt.
    const float w = weight * weight * (3.0f - 2.0f * weight);
    // The easing turns a weight of 0.25 into w = 0.156, so between a composed zoom of 1 and a fit
    // of 2 the camera stands at 1.156.
    camera->zoom = composed.z + (fit.zoom - composed.z) * w;
    camera->lensShift = glm::vec2(composed) * (1.0f - w) + glm::vec2(0.0f, fit.shift) * w;
}
