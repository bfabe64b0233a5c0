/*
 * Keeps the window's coin label in step with MoneyManager and passes coin gains on to the pop-up.
 * Start subscribes to both money events and then writes the balance shown at that moment, so the
 * label is right before the first change arrives. Enabling and disabling the window only switches
 * its coin counter object.
 */
#include "game/economy/RouletteWindow.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/economy/MoneyManager.h"
#include "game/ui/AddMoneyPopup.h"

void RouletteWindow::Describe(engine::Schema<RouletteWindow>& s) {
    s.Field("moneyView", &RouletteWindow::moneyView);
    s.Field("textMoney", &RouletteWindow::textMoney);
    s.Field("textCountAddMoney", &RouletteWindow::textCountAddMoney);
    s.Field("upPositionAddMoneyView", &RouletteWindow::upPositionAddMoneyView);
    s.Field("downPositionAddMoneyView", &RouletteWindow::downPositionAddMoneyView);
}

void RouletteWindow::Start() {
    MoneyManager* money = MoneyManager::Instance();
    if (!money) {
        return;
    }
    // Kept while the window is hidden too.
    engine::Handle<RouletteWindow> self(this);
    // The callback holds a handle instead of this, so a balance change after the window is gone
    // finds null and does nothing.
    money->ChangeMoney().Subscribe([self](int balance) {
        if (RouletteWindow* window = self.Get(); window && window->textMoney) {
            window->textMoney->text = std::to_string(balance);
        }
    });
    money->AddingMoney().Subscribe([self](int added) {
        if (RouletteWindow* window = self.Get()) {
            window->ShowCountAddMoney(added);
        }
    });
    if (textMoney) {
        textMoney->text = std::to_string(money->ShownMoney());
    }
}

void RouletteWindow::OnEnable() {
    if (engine::GameObject* view = moneyView.Get()) {
        view->SetActive(true);
    }
}

void RouletteWindow::OnDisable() {
    // A view that is already being destroyed is left alone instead of being switched off.
    if (engine::GameObject* view = moneyView.Get(); view && !view->IsDestroying()) {
        view->SetActive(false);
    }
}

void RouletteWindow::ShowCountAddMoney(int count) {
    if (engine::Text* label = textCountAddMoney.Get()) {
        AddMoneyPopup::Show(*label, count, downPositionAddMoneyView, upPositionAddMoneyView, sequence, *this);
    }
}
