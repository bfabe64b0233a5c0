#pragma once

#include <glm/glm.hpp>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"

namespace engine {
class RectTransform;
}

// Keeps the UI clear of the ad banner along the bottom of the window, whatever its size there.
// On a stretched rect it raises the rect's bottom edge by the banner's height, so everything laid
// out in it (the screens) sits above the banner, once the banner is taller than the band at the
// bottom the layouts leave free anyway (`freeBand`, a fraction of the window's height: a phone
// held upright keeps its layout, a landscape window lifts it). With `standIn` it is the banner's own place
// instead: a strip along the bottom as tall as the banner, for what must keep out of it (the
// camera's framing of the field). Nothing is raised while no banner shows.
class BannerClearance : public engine::Component {
public:
    static void Describe(engine::Schema<BannerClearance>& s);

    bool standIn = false;
    float freeBand = 0.0f;  // fraction of the height left empty at the bottom by the layouts

    // What it applied: the raise of the rect's bottom, or the stand-in's height (canvas units).
    float Height() const { return applied; }

    void Awake() override;
    void LateUpdate() override;

private:
    float BannerHeight() const;
    float Needed() const;
    void Apply(float height);

    engine::RectTransform* rect = nullptr;
    glm::vec2 baseSize{0.0f};
    glm::vec2 basePosition{0.0f};
    float applied = -1.0f;
};
