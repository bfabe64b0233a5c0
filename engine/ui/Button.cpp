/*
 * Turns pointer events into a pressed look and a click event. Pressing and clicking ask
 * IsInteractable first, but release and disabling restore the look unconditionally, so a button
 * switched off while held does not stay shrunk.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Button::Describe(Schema<Button>& s) {
    s.Field("interactable", &Button::interactable);
    s.Field("pressedScale", &Button::pressedScale, FieldRange::Between(0.0, 10.0));
    s.Field("pressedTint", &Button::pressedTint, FieldRange::Unit());
    s.Field("pressedOffset", &Button::pressedOffset, FieldRange::Coordinate());
    s.Field("face", &Button::face);
}

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::InteractableAt(GetGameObject());
}

void Button::SetPressedLook(bool on) {
    // A second press without a release would save the pressed values as the rest values: a scale
    // of 1 would come back as 0.95.
    if (on == pressed) {
        return;
    }
    pressed = on;
    if (on) {
        // Chosen at press time and kept, so the release restores the rect that was pressed even if
        // `face` is reassigned in between. Without any rect, the button's own object is scaled.
        moved = face ? face : Handle<RectTransform>(GetComponent<RectTransform>());
    }
    GameObject& target = moved ? moved->GetGameObject() : GetGameObject();
    Transform& t = target.GetTransform();
    if (on) {
        restScale = t.LocalScale();
        t.SetLocalScale(restScale * pressedScale);
    } else {
        t.SetLocalScale(restScale);
    }
    if (RectTransform* rect = moved.Get()) {
        if (on) {
            restPosition = rect->anchoredPosition;
            rect->anchoredPosition = restPosition + pressedOffset;
        } else {
            rect->anchoredPosition = restPosition;
        }
    }
    if (Graphic* g = target.GetComponent<Graphic>()) {
        g->tint = on ? pressedTint : Color(1.0f);
    }
}

void Button::OnPointerDown(const PointerEventData& /*data*/) {
    if (IsInteractable()) {
        SetPressedLook(true);
    }
}

void Button::OnPointerUp(const PointerEventData& /*data*/) {
    SetPressedLook(false);
}

void Button::OnPointerClick(const PointerEventData& /*data*/) {
    if (IsInteractable()) {
        onClick.Raise();
    }
}

void Button::OnDisable() {
    SetPressedLook(false);
}

}  // namespace engine
