#include "engine/ui/Button.h"

#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::Describe(Schema<Button>& s) {
    s.Field("interactable", &Button::interactable);
    s.Field("pressedScale", &Button::pressedScale, FieldRange::Between(0.0, 10.0));
    s.Field("pressedTint", &Button::pressedTint, FieldRange::Unit());
}

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::InteractableAt(GetGameObject());
}

void Button::SetPressedLook(bool on) {
    if (on == pressed) {
        return;
    }
    pressed = on;
    Transform& t = GetTransform();
    if (on) {
        restScale = t.LocalScale();
        t.SetLocalScale(restScale * pressedScale);
    } else {
        t.SetLocalScale(restScale);
    }
    if (Graphic* g = GetComponent<Graphic>()) {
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
