/*
 * Builds its own canvas and text in Start, then rewrites the text on every Update from a smoothed
 * frame time. Enabling or disabling the component switches the canvas object along with it.
 */
#include "game/ui/FPSDisplay.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

constexpr int kSortOrder = 2000;

// The fallback size applies when the world has no UI system.
glm::vec2 ScreenPixels(const engine::World& world) {
    const engine::UiSystem* ui = engine::UiSystem::Of(world);
    return ui ? ui->WindowSize() : glm::vec2(1080.0f, 1920.0f);
}

}  // namespace

// 0.02 s gives "20.0 ms (50 fps)"; zero or negative time reports 0 fps instead of dividing by it.
std::string FPSDisplay::Format(float seconds) {
    return fmt::format("{:.1f} ms ({:.0f} fps)", seconds * 1000.0f, seconds > 0.0f ? 1.0f / seconds : 0.0f);
}

void FPSDisplay::Start() {
    const glm::vec2 screen = ScreenPixels(GetWorld());
    // Two percent of the window height in integer arithmetic: 1920 * 2 / 100 gives 38. It serves
    // as both the label's height and its font size.
    const int height = static_cast<int>(screen.y) * 2 / 100;
    labelRect = glm::vec4(0.0f, 0.0f, screen.x, static_cast<float>(height));
    fontSize = height;

    engine::GameObject* object = GetWorld().CreateObject("FPSLabel", &GetGameObject());
    auto* c = object->AddComponent<engine::Canvas>();
    c->sortOrder = kSortOrder;
    c->matchWidthOrHeight = 0.0f;
    c->referenceResolution = screen;
    object->AddComponent<engine::RectTransform>()->Stretch();
    engine::GameObject* text = GetWorld().CreateObject("Text", object);
    auto* rect = text->AddComponent<engine::RectTransform>();
    // Anchors and pivot all sit in the top-left corner, so the default position needs no offset.
    rect->anchorMin = rect->anchorMax = rect->pivot = glm::vec2(0.0f, 1.0f);
    rect->sizeDelta = glm::vec2(labelRect.z, labelRect.w);
    auto* t = text->AddComponent<engine::Text>();
    t->fontSize = static_cast<float>(fontSize);
    t->color = engine::Color(0.0f, 0.0f, 0.5f, 1.0f);
    t->horizontalAlign = engine::LEFT;
    t->verticalAlign = engine::TOP;
    t->wrap = false;
    canvas.Reset(c);
    label.Reset(t);
}

// Until Start has built the canvas the handle is empty and this does nothing.
void FPSDisplay::OnEnable() {
    if (engine::Canvas* c = canvas.Get()) {
        c->GetGameObject().SetActive(true);
    }
}

void FPSDisplay::OnDisable() {
    if (engine::Canvas* c = canvas.Get()) {
        c->GetGameObject().SetActive(false);
    }
}

void FPSDisplay::Update() {
    // Each frame closes a tenth of the gap: from 0, steady 0.02 s frames give 0.002, then 0.0038.
    // Unscaled time keeps the reading alive while the game is paused.
    deltaTime += (GetWorld().time.unscaledDeltaTime - deltaTime) * 0.1f;
    if (engine::Canvas* c = canvas.Get()) {
        // Follows window resizes so that canvas units keep matching pixels; the font size stays as
        // Start computed it.
        c->referenceResolution = ScreenPixels(GetWorld());
    }
    if (engine::Text* t = label.Get()) {
        t->text = Format(deltaTime);
    }
}
