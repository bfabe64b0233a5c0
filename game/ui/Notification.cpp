/*
 * Copies a message into the label, or drops it when no label is set.
 */
#include "game/ui/Notification.h"

#include "engine/ui/Text.h"

void Notification::Describe(engine::Schema<Notification>& s) {
    s.Field("view", &Notification::view);
}

void Notification::SetText(const std::string& text) {
    if (engine::Text* label = view.Get()) {
        label->text = text;
    }
}
