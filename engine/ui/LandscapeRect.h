#pragma once

#include <glm/glm.hpp>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"

namespace engine {

// A second placement for an element, used while the window is wider than tall: its rect takes
// these anchors, pivot, position and size in landscape and goes back to the ones it was laid
// out with in portrait (a hint card under the field on a phone, beside it on a wide screen).
class LandscapeRect : public Component {
public:
    static void Describe(Schema<LandscapeRect>& s);

    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    bool InLandscape() const { return landscape; }

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Apply();

    struct Placement {
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    Placement portrait{};
    bool captured = false;
    bool landscape = false;
};

}  // namespace engine
