#pragma once

#include "engine/content/Color.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class RectTransform;

// A pressable element: while held its face shrinks about its pivot, moves by pressedOffset and
// darkens its graphic; a click (down and up on it) raises onClick. The face is the button's own
// rect unless one is set (a child drawn over a darker edge that stays put). Needs a raycast
// target on its object or below it.
class Button final : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    static void Describe(Schema<Button>& s);

    bool interactable = true;
    float pressedScale = 0.95f;
    Color pressedTint{0.8f, 0.8f, 0.8f, 1.0f};
    // Canvas units the face moves while held (y up).
    glm::vec2 pressedOffset{0.0f};
    Handle<RectTransform> face;
    Event<> onClick;

    // Its own flag and every canvas group above it.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;
    void OnDisable() override;

private:
    void SetPressedLook(bool on);

    bool pressed = false;
    glm::vec3 restScale{1.0f};
    glm::vec2 restPosition{0.0f};
    Handle<RectTransform> moved;
};

}  // namespace engine
