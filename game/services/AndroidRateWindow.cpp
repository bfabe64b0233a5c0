/*
 * Turns star taps into a rating kept in currentCountStars, which the rate button reads later.
 * Enabling the component clears that count and hides the rate button; a star tap stores a new
 * count and reveals the button. Rating reports the count, opens the store if it is high enough,
 * hides the window and saves the rate-us key, while closing through CloseEvent reports an event
 * and saves nothing.
 */
#include "game/services/AndroidRateWindow.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/services/AnalyticsEventer.h"
#include "game/services/SoundManager.h"
#include "game/ui/SettingsWindow.h"
#include "game/ui/UIManager.h"
#include "game/ui/UtilitCloseWindow.h"

namespace {

void SetActive(engine::GameObject* object, bool active) {
    if (object && object->ActiveSelf() != active) {
        object->SetActive(active);
    }
}

// Gives null for an unset star or one without children; SetActive ignores null, so such a slot is
// skipped.
engine::GameObject* LitStar(const engine::Button* star) {
    if (!star) {
        return nullptr;
    }
    const engine::Transform& transform = star->GetGameObject().GetTransform();
    return transform.ChildCount() > 0 ? &transform.GetChild(0)->GetGameObject() : nullptr;
}

}  // namespace

void AndroidRateWindow::Describe(engine::Schema<AndroidRateWindow>& s) {
    s.Field("stars", &AndroidRateWindow::stars);
    s.Field("minCountStars", &AndroidRateWindow::minCountStars);
    s.Field("buttonRate", &AndroidRateWindow::buttonRate);
    s.Field("buttonClose", &AndroidRateWindow::buttonClose);
    s.Field("applicationIdentifier", &AndroidRateWindow::applicationIdentifier);
}

void AndroidRateWindow::Start() {
    for (size_t i = 0; i < stars.size(); ++i) {
        if (engine::Button* star = stars[i].Get()) {
            // Slots count from 0 and ratings from 1, so stars[2] reports 3. An unset slot still
            // uses up its number.
            const int count = static_cast<int>(i) + 1;
            star->onClick.Subscribe([this, count] { ButtonStar(count); });
        }
    }
    if (engine::Button* button = buttonRate.Get()) {
        button->onClick.Subscribe([this] { ButtonRate(); });
    }
    // The window's closer answers its close button and Escape alike; either is the same close.
    if (UtilitCloseWindow* closer = GetGameObject().GetComponent<UtilitCloseWindow>()) {
        closer->closeEvent.Subscribe([this] { CloseEvent(); });
    } else if (engine::Button* button = buttonClose.Get()) {
        button->onClick.Subscribe([this] { CloseEvent(); });
    }
}

// Start subscribes once, but this runs at each enabling, so an earlier rating never carries over.
void AndroidRateWindow::OnEnable() {
    currentCountStars = 0;
    ShowLitStars(0);
    SetActive(buttonRate ? &buttonRate->GetGameObject() : nullptr, false);
}

void AndroidRateWindow::ShowLitStars(int count) {
    for (size_t i = 0; i < stars.size(); ++i) {
        // A count of 3 lights slots 0 to 2 and turns the rest off, so a lower tap also undoes a
        // higher one.
        SetActive(LitStar(stars[i].Get()), static_cast<int>(i) < count);
    }
}

void AndroidRateWindow::ButtonStar(int countStars) {
    SoundManager::Play("tap");
    ShowLitStars(countStars);
    currentCountStars = countStars;
    SetActive(buttonRate ? &buttonRate->GetGameObject() : nullptr, true);
}

void AndroidRateWindow::ButtonRate() {
    if (currentCountStars == 0) {
        return;
    }
    SoundManager::Play("tap");
    AnalyticsEventer::AddLog("Rate", {{"CountStars", std::to_string(currentCountStars)}});
    // With a minimum of 5, a rating of 4 is still reported and saved but skips the store.
    if (currentCountStars >= minCountStars) {
        SettingsWindow::OpenAddress(kStorePagePrefix + applicationIdentifier);
    }
    UIManager::HideWindow();
    SaveManager::SetKey(SaveKeys::kRateUs, true);
}

void AndroidRateWindow::CloseEvent() {
    AnalyticsEventer::AddLog("CloseRateWindow");
}
