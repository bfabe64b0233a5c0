#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Button;
class Component;
class GameObject;
class Graphic;
class InputField;
class World;

// Knows the window size and routes the primary pointer to the UI each frame: down, up and click
// go to the topmost element under it that answers them (higher canvas sort order first, then
// later in the hierarchy); a move past the drag threshold starts a drag on the pressed element's
// drag handler. Typed text goes to the focused input field.
class UiSystem final : public FrameSystem {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Creates the world's UI system, owned by its services and registered as a frame system.
    static UiSystem* Install(World& world);
    static UiSystem* Of(const World& world);

    // Pixels the pointer must travel before a press becomes a drag.
    float dragThreshold = 10.0f;

    const glm::vec2& WindowSize() const { return windowSize; }
    void SetWindowSize(const glm::vec2& pixels) { windowSize = pixels; }

    // Graphics under a window point that catch the pointer, topmost first.
    std::vector<Graphic*> RaycastAll(const glm::vec2& pixel) const;
    GameObject* Raycast(const glm::vec2& pixel) const;
    // The buttons on objects active in the hierarchy, in scene order, as FindObjectsOfType finds
    // them; walked for again only once the tree has changed (World::HierarchyChanges).
    const std::vector<Button*>& Buttons() const;

    // SDL text input for the focused field.
    void OnTextInput(const std::string& utf8);
    InputField* Focused() const { return focused.Get(); }
    // Moves the focus; the field losing it ends its edit.
    void SetFocus(InputField* field);

    void BeforeUpdate(World& world) override;

private:
    void Press(const glm::vec2& position);
    void Move(const glm::vec2& position);
    void Release(const glm::vec2& position);
    void Reset();

    World& world;
    glm::vec2 windowSize{1080.0f, 1920.0f};
    Handle<InputField> focused;
    mutable std::vector<Button*> buttons;
    mutable std::optional<uint64_t> buttonsFoundAt;  // the world's hierarchy changes then
    // Whether each root (by index in World::Roots) has a graphic anywhere under it: a pointer ray
    // passes the others by (the arena's objects), found again once the tree has changed.
    const std::vector<bool>& RootsWithGraphics() const;
    mutable std::vector<bool> rootsWithGraphics;
    mutable std::optional<uint64_t> rootsWithGraphicsAt;

    bool pressing = false;
    PointerEventData data;
    glm::vec2 lastPosition{0.0f};
    Handle<Component> pressTarget;
    Handle<Component> clickTarget;
    Handle<Component> dragTarget;
    bool clickEligible = false;
};

}  // namespace engine
