#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string_view>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class RectTransform;
}

// Fits a UI panel into the screen's safe area at start, when the platform's API level can be
// read from the operating system's description; otherwise the panel keeps its anchors. Where
// the device reports display insets (a phone's browser) it fits too, and fits again when the
// safe area changes (the phone turned).
class NotchController : public engine::Component {
public:
    static void Describe(engine::Schema<NotchController>& s);

    engine::Handle<engine::RectTransform> panel;  // empty: the rect of its own object

    // The three characters after the first "-" of the description, as an integer.
    static std::optional<int> ApiLevel(std::string_view operatingSystem);

    void Start() override;
    void LateUpdate() override;

private:
    void Fit();

    glm::vec4 fittedArea{0.0f};
    glm::vec2 fittedScreen{0.0f};
};
