/*
 * Keeps the top bar in step with the money manager and the UI manager through their events. Awake
 * subscribes to both, and from then on a balance change rewrites the coin text, added money shows
 * the label, a refused price starts the flash, and a screen's requests switch the bar's objects on
 * or off. Start wires the two buttons, which open their windows through the UI manager.
 */
#include "game/ui/UpBarManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/MoneyManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/AddMoneyPopup.h"

namespace {

using EnTypeShow = UIManager::ElementState::EnTypeShow;

// Accepts null, so an unset handle can be passed straight in, and calls the object only when its
// own flag would really change.
void SetActive(engine::GameObject* object, bool active) {
    if (object && object->ActiveSelf() != active) {
        object->SetActive(active);
    }
}

engine::GameObject* ObjectOf(engine::Component* component) {
    return component ? &component->GetGameObject() : nullptr;
}

}  // namespace

void UpBarManager::Describe(engine::Schema<UpBarManager>& s) {
    s.Field("buttonSettings", &UpBarManager::buttonSettings);
    s.Field("settingsWindow", &UpBarManager::settingsWindow);
    s.Field("moneyParent", &UpBarManager::moneyParent);
    s.Field("buttonGetMoney", &UpBarManager::buttonGetMoney);
    s.Field("getMoneyWindow", &UpBarManager::getMoneyWindow);
    s.Field("textCountMoney", &UpBarManager::textCountMoney);
    s.Field("textCountAddMoney", &UpBarManager::textCountAddMoney);
    s.Field("backgroundMoney", &UpBarManager::backgroundMoney);
    s.Field("notEnoughMoneyColor", &UpBarManager::notEnoughMoneyColor);
    s.Field("timeSwapColor", &UpBarManager::timeSwapColor);
    s.Field("upPositionAddMoneyView", &UpBarManager::upPositionAddMoneyView);
    s.Field("downPositionAddMoneyView", &UpBarManager::downPositionAddMoneyView);
}

// The subscriptions hold a handle instead of a plain pointer, so an event raised after the bar is
// destroyed finds nothing and does nothing. A manager that is not found is skipped, and its events
// then never reach the bar.
void UpBarManager::Awake() {
    // Before the money manager's start raises the first balance.
    engine::Handle<UpBarManager> self(this);
    if (MoneyManager* money = MoneyManager::Find()) {
        money->ChangeMoney().Subscribe([self](int balance) {
            if (UpBarManager* bar = self.Get(); bar && bar->textCountMoney) {
                bar->textCountMoney->text = std::to_string(balance);
            }
        });
        money->AddingMoney().Subscribe([self](int added) {
            if (UpBarManager* bar = self.Get()) {
                bar->ShowCountAddMoney(added);
            }
        });
        money->NotEnoughMoneyEvent().Subscribe([self] {
            if (UpBarManager* bar = self.Get()) {
                bar->FlashNotEnough();
            }
        });
    }
    if (UIManager* ui = UIManager::Find()) {
        ui->ChangeViewSettings.Subscribe([self](const UIManager::Request& state) {
            if (UpBarManager* bar = self.Get()) {
                bar->UpdateViewButtonSettings(state);
            }
        });
        ui->ChangeViewMoney.Subscribe([self](const UIManager::Request& state) {
            if (UpBarManager* bar = self.Get()) {
                bar->UpdateViewMoney(state);
            }
        });
    }
}

void UpBarManager::Start() {
    if (engine::Button* button = buttonSettings.Get()) {
        button->onClick.Subscribe([this] { ButtonSettings(); });
    }
    if (engine::Button* button = buttonGetMoney.Get()) {
        button->onClick.Subscribe([this] { ButtonGetMoney(); });
    }
}

void UpBarManager::ButtonSettings() {
    SoundManager::Play("tap");
    UIManager::ShowWindow(settingsWindow.Get());
}

void UpBarManager::ButtonGetMoney() {
    SoundManager::Play("tap");
    UIManager::ShowWindow(getMoneyWindow.Get());
}

void UpBarManager::UpdateViewButtonSettings(const UIManager::Request& state) {
    // Only SHOW reveals the button: an absent request, HIDE and CUSTOM all hide it.
    SetActive(ObjectOf(buttonSettings.Get()), state && state->ShowType == EnTypeShow::SHOW);
}

void UpBarManager::UpdateViewMoney(const UIManager::Request& state) {
    // Returning here also keeps the code below from reading an empty request. The get-money
    // button's own flag stays as it was.
    if (!state) {
        SetActive(moneyParent.Get(), false);
        return;
    }
    // SHOW gives the balance alone, CUSTOM the balance with the get-money button, and HIDE
    // neither.
    SetActive(ObjectOf(buttonGetMoney.Get()), state->ShowType == EnTypeShow::CUSTOM);
    SetActive(moneyParent.Get(), state->ShowType != EnTypeShow::HIDE);
}

void UpBarManager::ShowCountAddMoney(int count) {
    if (engine::Text* label = textCountAddMoney.Get()) {
        AddMoneyPopup::Show(*label, count, downPositionAddMoneyView, upPositionAddMoneyView, sequence, *this);
    }
}

void UpBarManager::FlashNotEnough() {
    engine::Image* background = backgroundMoney.Get();
    if (!background) {
        return;
    }
    engine::Handle<engine::Image> flashed(background);
    // Builds one colour tween. The handle is looked up again at each read and write because the
    // image may be destroyed while the flash runs; a read then gives white and a write is dropped.
    const auto toColour = [flashed](const engine::Color& colour, float seconds) {
        return engine::Tweens::To<glm::vec4>(
            *flashed.Get(), [flashed] { return flashed ? flashed->color : engine::Color(1.0f); },
            [flashed](const glm::vec4& c) {
                if (engine::Image* image = flashed.Get()) {
                    image->color = c;
                }
            },
            colour, seconds);
    };
    engine::SequenceHandle flash = engine::Tweens::NewSequence();
    // The way back goes to white, not to the colour found at the start, so the background is
    // expected to be white at rest.
    flash.Append(toColour(notEnoughMoneyColor, timeSwapColor))
        .Append(toColour(engine::Color{1.0f}, timeSwapColor));
    // Two rounds of there and back make four colour changes: at 0.05 seconds each, the flash lasts
    // 0.2 seconds.
    flash.SetLoops(2, engine::EnLoopType::RESTART);
    flash.SetTarget(*background);
    // And the pill jumps, so the eye goes from the item to the coins.
    if (engine::GameObject* pill = moneyParent.Get()) {
        engine::Transform& shown = pill->GetTransform();
        // A jump still running is stopped and the scale put back to 1, so that a second refusal in
        // quick succession starts from the normal size. Kill finds the earlier jump by the target
        // set on the sequence below.
        engine::Tweens::Kill(shown);
        shown.SetLocalScale(glm::vec3(1.0f));
        engine::Tweens::NewSequence()
            .Append(engine::Tweens::Scale(shown, 1.18f, 0.1f).SetEase(engine::EnEase::OUT_QUAD))
            .Append(engine::Tweens::Scale(shown, 1.0f, 0.35f).SetEase(engine::EnEase::OUT_BACK))
            .SetTarget(shown);
    }
}
