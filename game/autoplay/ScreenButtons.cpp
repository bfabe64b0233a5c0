/*
 * Finds the buttons a pointer could really press at this moment. Find walks the UI system's
 * buttons by name and hands each match to IsOnScreen, which checks state, fade and window bounds
 * before it raycasts at the button's centre. Nothing is remembered between calls.
 */
#include "game/autoplay/ScreenButtons.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace {

// Fades leave buttons half-transparent for a moment; a person waits until they are there.
constexpr float kVisibleAlpha = 0.99f;

// Walks up the parents. An object counts as under itself, and a null object (a raycast that hit
// nothing) gives false.
bool IsUnder(const engine::GameObject* object, const engine::GameObject& ancestor) {
    for (const engine::GameObject* o = object; o; o = o->Parent()) {
        if (o == &ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool ScreenButtons::IsOnScreen(engine::World& world, const engine::Button& button, glm::vec2& centre) {
    const engine::GameObject& object = button.GetGameObject();
    const engine::UiSystem* ui = engine::UiSystem::Of(world);
    const auto* rect = object.GetComponent<engine::RectTransform>();
    if (!ui || !rect || !object.ActiveInHierarchy() || !button.IsInteractable() ||
        engine::CanvasGroup::AlphaAt(object) < kVisibleAlpha) {
        return false;
    }
    centre = rect->ScreenRect().Center();
    const glm::vec2 window = ui->WindowSize();
    if (centre.x < 0.0f || centre.y < 0.0f || centre.x > window.x || centre.y > window.y) {
        return false;
    }
    // The hit may be a label or icon inside the button, so a descendant counts as well as the
    // button itself.
    return IsUnder(ui->Raycast(centre), object);
}

std::optional<ScreenButtons::Found> ScreenButtons::Find(engine::World& world, std::string_view name,
                                                        const engine::GameObject* within) {
    const engine::UiSystem* ui = engine::UiSystem::Of(world);
    if (!ui) {
        return std::nullopt;  // nothing is on a screen without one
    }
    for (engine::Button* button : ui->Buttons()) {
        if (button->GetGameObject().name != name || (within && !IsUnder(&button->GetGameObject(), *within))) {
            continue;
        }
        // A hidden button of the same name does not end the search; the loop goes on to the next
        // one.
        glm::vec2 centre;
        if (IsOnScreen(world, *button, centre)) {
            return Found{button, centre};
        }
    }
    return std::nullopt;
}
