/*
 * Grants the coin reward of a won level and shows it with a counting label and flying coins.
 * DecideReward may run ahead of the screen; it then leaves the coins in coinsOnTheWay, and
 * OnEnable uses them instead of drawing again. OnEnable also starts the delay that leads to the
 * next screen.
 */
#include "game/match/WinScreen.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/economy/MoneyManager.h"
#include "game/match/CameraPosition.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

void WinScreen::Describe(engine::Schema<WinScreen>& s) {
    s.Field("animationTime", &WinScreen::animationTime);
    s.Field("rewardAfterLevelScreen", &WinScreen::rewardAfterLevelScreen);
    s.Field("minRewardMoney", &WinScreen::minRewardMoney);
    s.Field("maxRewardMoney", &WinScreen::maxRewardMoney);
    s.Field("cameraPosition", &WinScreen::cameraPosition);
    s.Field("rewardView", &WinScreen::rewardView);
}

void WinScreen::DecideReward() {
    // The upper bound is excluded, so the defaults 25 and 50 draw 25 to 49.
    lastReward = GetWorld().random.Range(minRewardMoney, maxRewardMoney);
    MoneyManager* money = MoneyManager::Find();
    coinsOnTheWay = money ? money->CreditLater(lastReward, MoneySource::Level) : nullptr;
}

void WinScreen::OnEnable() {
    SoundManager::Play("win");
    // If the screen opens again before the delay has run out, the old sequence must go, or the
    // next screen would open twice.
    if (sequence.IsActive()) {
        sequence.Kill(false);
    }
    engine::Handle<WinScreen> self(this);
    sequence = engine::Tweens::NewSequence();
    sequence.AppendInterval(animationTime).AppendCallback([self] {
        WinScreen* screen = self.Get();
        if (!screen) {
            return;
        }
        UIManager::ShowScreen(screen->rewardAfterLevelScreen.Get(), std::nullopt, UIManager::ElementState(),
                              std::nullopt);
        if (CameraPosition* camera = screen->cameraPosition.Get()) {
            camera->MoveToPlayer();
        }
    });

    if (!coinsOnTheWay) {
        DecideReward();
    }
    if (MoneyManager* money = MoneyManager::Find()) {
        money->ShowWithAnimation(std::move(coinsOnTheWay));
    }
    // Empties the pointer even when no money manager took the coins, so the next showing decides a
    // new reward.
    coinsOnTheWay.reset();
    if (engine::Text* view = rewardView.Get()) {
        engine::Handle<engine::Text> counted(view);
        view->text = "+0";
        engine::Tweens::To<float>(
            *view, [] { return 0.0f; },
            [counted](const float& value) {
                if (engine::Text* text = counted.Get()) {
                    // Rounds to whole coins: 12.6 shows as +13.
                    text->text = "+" + std::to_string(static_cast<int>(std::lround(value)));
                }
            },
            static_cast<float>(lastReward), 1.0f);
    }
}
