#pragma once

#include <glm/glm.hpp>
#include <optional>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"

namespace engine {

// Root of a UI tree. Laid out in canvas units: the reference resolution scaled to the window by
// blending the width and height ratios in log space (0 = match width, 1 = match height).
class Canvas final : public Component {
public:
    static void Describe(Schema<Canvas>& s);

    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;
    // Higher sort orders draw on top and receive the pointer first.
    int sortOrder = 0;
    // Its root draws opaque over the whole window (a full-screen ad): nothing under it, the 3D
    // scene included, needs drawing while it is up.
    bool coversScreen = false;

    // Window size in pixels, from the world's UiSystem (the reference resolution without one).
    glm::vec2 WindowSize() const;
    // Pixels per canvas unit.
    float ScaleFactor() const;
    static float ScaleFactorFor(const glm::vec2& window, const glm::vec2& reference, float match);
    // Size of the root rect in canvas units.
    glm::vec2 Size() const;
    // The outermost canvas above (or on) an object, the one whose settings apply.
    static Canvas* RootOf(const GameObject& object);
    // The highest sort order of an active root canvas that covers the screen, if any.
    static std::optional<int> CoveringSortOrder(const World& world);

private:
    // The last scale worked out and its inputs: most frames ask it again for the same window.
    mutable bool scaleKnown = false;
    mutable glm::vec2 scaleWindow{0.0f};
    mutable glm::vec2 scaleReference{0.0f};
    mutable float scaleMatch = 0.0f;
    mutable float scale = 1.0f;
};

}  // namespace engine
