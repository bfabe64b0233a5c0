/*
 * Passes a press to the TutorialManager singleton, which closes the hint; with no manager it does
 * nothing.
 */
#include "game/characters/TutorialHideButton.h"

#include "game/characters/TutorialManager.h"

void TutorialHideButton::Describe(engine::Schema<TutorialHideButton>& /*s*/) {}

void TutorialHideButton::OnPointerDown(const engine::PointerEventData& /*data*/) {
    if (TutorialManager* manager = TutorialManager::Instance()) {
        manager->HideStep();
    }
}
