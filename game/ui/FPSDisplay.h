#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Canvas;
class Text;
}  // namespace engine

// The frame time and rate in the top-left corner, smoothed, on a label of its own above the UI.
class FPSDisplay : public engine::Component {
public:
    static void Describe(engine::Schema<FPSDisplay>&) {}

    float deltaTime = 0.0f;  // seconds, smoothed
    // The label's rect in window pixels (x, y from the top, width, height) and its font size.
    glm::vec4 labelRect{0.0f};
    int fontSize = 0;

    // "{ms} ms ({fps} fps)" with one decimal for the time and none for the rate.
    static std::string Format(float deltaTime);

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Handle<engine::Canvas> canvas;
    engine::Handle<engine::Text> label;
};
