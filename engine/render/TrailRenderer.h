#pragma once

#include <memory>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Color.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/TrailPoint.h"

namespace engine {

// A ribbon behind a moving object. Every LateUpdate it records the object's world position with
// the game time, a new point once the object is `minVertexDistance` away from the last one (the
// newest point follows the object in between), and drops points older than `time` seconds.
// Content: {"type": "TrailRenderer", "time": 0.5, "startWidth": 0.3, "endWidth": 0,
//           "startColor": "#FFFFFF", "endColor": "#FFFFFF00", "minVertexDistance": 0.1,
//           "emitting": true, "material": "Materials/Trail"}
//
// A renderer draws Points() (oldest first) as a camera-facing strip: a point of age a (world
// time minus its time) has u = a / time, width WidthAt(u) and colour ColorAt(u) times the material.
class TrailRenderer : public Component {
public:
    static void Describe(Schema<TrailRenderer>& s);

    float time = 5.0f;        // seconds a point lives
    float startWidth = 1.0f;  // metres, at the newest point
    float endWidth = 0.0f;    // metres, at the oldest
    Color startColor{1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.1f;  // metres between recorded points
    bool emitting = true;            // while false no points are added; old ones still expire
    Asset<Material> material;

    void LateUpdate() override;

    // Forgets every point (after a teleport, so no streak is drawn across the jump).
    void Clear();
    const std::vector<TrailPoint>& Points() const { return points; }

    void SetStartColor(Color value) { startColor = value; }
    void SetEndColor(Color value) { endColor = value; }
    void SetMaterial(std::shared_ptr<const Material> value);

    // u = 0 at the newest point, 1 at a point `time` seconds old.
    float WidthAt(float u) const;
    Color ColorAt(float u) const;

private:
    std::vector<TrailPoint> points;
    bool lastFollows = false;  // the last point tracks the object until it is far enough to stay
};

}  // namespace engine
