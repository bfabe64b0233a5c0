/*
 * Ties a button's tap to saving the rated flag, the same key RateManager::IsDue reads, so one tap
 * keeps the rating prompt from coming due again.
 */
#include "game/services/IosRateWindow.h"

#include "engine/ui/Button.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"

void IosRateWindow::Describe(engine::Schema<IosRateWindow>& s) {
    s.Field("buttonRate", &IosRateWindow::buttonRate);
    s.Field("settingsWindow", &IosRateWindow::settingsWindow);
}

void IosRateWindow::Start() {
    if (engine::Button* button = buttonRate.Get()) {
        button->onClick.Subscribe([this] { ButtonRate(); });
    }
}

void IosRateWindow::ButtonRate() {
    SaveManager::SetKey(SaveKeys::kRateUs, true);
}
