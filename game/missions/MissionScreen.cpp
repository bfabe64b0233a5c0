/*
 * Wires the back button at Start, so that a click plays the tap sound and then asks UIManager for
 * the main screen.
 */
#include "game/missions/MissionScreen.h"

#include "engine/ui/Button.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

void MissionScreen::Describe(engine::Schema<MissionScreen>& s) {
    s.Field("buttonBack", &MissionScreen::buttonBack);
}

void MissionScreen::Start() {
    if (engine::Button* button = buttonBack.Get()) {
        button->onClick.Subscribe([this] { ButtonBack(); });
    }
}

void MissionScreen::ButtonBack() {
    SoundManager::Play("tap");
    UIManager::BackToMainScreen();
}
