/*
 * Keeps a trail's points from oldest to newest and gives the width and colour along it. Each
 * LateUpdate takes off a provisional newest point, drops expired ones from the front and, while
 * emitting, appends the current position, which is provisional again if it lies too near the last
 * kept point.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/content/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

void TrailRenderer::Describe(Schema<TrailRenderer>& s) {
    s.Field("time", &TrailRenderer::time, FieldRange::Between(0.0, 60.0));
    s.Field("startWidth", &TrailRenderer::startWidth, FieldRange::Between(0.0, 100.0));
    s.Field("endWidth", &TrailRenderer::endWidth, FieldRange::Between(0.0, 100.0));
    s.Field("startColor", &TrailRenderer::startColor, FieldRange::Unit());
    s.Field("endColor", &TrailRenderer::endColor, FieldRange::Unit());
    s.Field("minVertexDistance", &TrailRenderer::minVertexDistance, FieldRange::Between(0.0, 100.0));
    s.Field("emitting", &TrailRenderer::emitting);
    s.Field("material", &TrailRenderer::material);
}

void TrailRenderer::LateUpdate() {
    const double now = GetWorld().time.time;
    // This must come before the distance test, which has to measure from the last kept point;
    // against last frame's position, slow motion would not add up to minVertexDistance.
    if (lastFollows) {
        points.pop_back();
        lastFollows = false;
    }
    // Points are appended in time order, so the first one young enough ends the expired run.
    const auto expired = std::find_if(points.begin(), points.end(), [&](const TrailPoint& p) {
        return now - p.time <= static_cast<double>(time);
    });
    points.erase(points.begin(), expired);
    if (!emitting) {
        return;
    }
    const glm::vec3 position = GetTransform().Position();
    const bool farEnough =
        points.empty() || glm::distance(points.back().position, position) >= minVertexDistance;
    points.push_back({position, now});
    lastFollows = !farEnough;
}

void TrailRenderer::Clear() {
    points.clear();
    lastFollows = false;
}

void TrailRenderer::SetMaterial(std::shared_ptr<const Material> value) {
    material = Asset<Material>(value ? value->Path() : std::string(), std::move(value));
}

// Widths 0.3 to 0 give 0.15 at u = 0.5; u outside 0 to 1 takes the nearer end's width.
float TrailRenderer::WidthAt(float u) const {
    const float t = std::clamp(u, 0.0f, 1.0f);
    return startWidth + (endWidth - startWidth) * t;
}

Color TrailRenderer::ColorAt(float u) const {
    return glm::mix(startColor, endColor, std::clamp(u, 0.0f, 1.0f));
}

}  // namespace engine
