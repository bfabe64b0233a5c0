/*
 * Draws one point of the mission strip: Init writes its number, and SetComplete swaps the
 * background sprite and switches the tick objects to match the state it is given. Widgets that are
 * not assigned are skipped.
 */
#include "game/missions/MissionProgressViewUI.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace MissionSystem {

void MissionProgressViewUI::Describe(engine::Schema<MissionProgressViewUI>& s) {
    s.Field("indexView", &MissionProgressViewUI::indexView);
    s.Field("background", &MissionProgressViewUI::background);
    s.Field("iconBackgroundOn", &MissionProgressViewUI::iconBackgroundOn);
    s.Field("iconBackgroundOff", &MissionProgressViewUI::iconBackgroundOff);
    s.Field("activeChecks", &MissionProgressViewUI::activeChecks);
}

void MissionProgressViewUI::Init(int index) {
    if (engine::Text* text = indexView.Get()) {
        text->text = std::to_string(index + 1);
    }
}

void MissionProgressViewUI::SetComplete(bool state) {
    if (engine::Image* image = background.Get()) {
        image->sprite = state ? iconBackgroundOn : iconBackgroundOff;
    }
    for (const engine::Handle<engine::GameObject>& check : activeChecks) {
        // An object already in the wanted state is left alone, so repeating SetComplete with the
        // same value makes no further SetActive calls.
        if (engine::GameObject* object = check.Get(); object && object->ActiveSelf() != state) {
            object->SetActive(state);
        }
    }
}

}  // namespace MissionSystem
