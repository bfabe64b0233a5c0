/*
 * Assigns this screen's sprite to the object the caller passes in; one without an Image is left
 * unchanged.
 */
#include "game/ui/ScreenBackground.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

void ScreenBackground::Describe(engine::Schema<ScreenBackground>& s) {
    s.Field("sprite", &ScreenBackground::sprite);
}

void ScreenBackground::SetBackground(engine::GameObject& background) const {
    if (auto* image = background.GetComponent<engine::Image>()) {
        image->sprite = sprite;
    }
}
