#include "game/match/WinScreen.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/economy/MoneyManager.h"
#include "game/match/CameraPosition.h"
#include "game/match/RewardAfterLevelScreen.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

void WinScreen::Describe(engine::Schema<WinScreen>& s) {
    s.Field("animationTime", &WinScreen::animationTime);
    s.Field("revealDelay", &WinScreen::revealDelay, engine::FieldRange::Between(0.0, 10.0));
    s.Field("coinsDelay", &WinScreen::coinsDelay, engine::FieldRange::Between(0.0, 10.0));
    s.Field("title", &WinScreen::title);
    s.Field("reward", &WinScreen::reward);
    s.Field("rewardAfterLevelScreen", &WinScreen::rewardAfterLevelScreen);
    s.Field("minRewardMoney", &WinScreen::minRewardMoney);
    s.Field("maxRewardMoney", &WinScreen::maxRewardMoney);
    s.Field("cameraPosition", &WinScreen::cameraPosition);
    s.Field("rewardView", &WinScreen::rewardView);
}

void WinScreen::DecideReward() {
    lastReward = GetWorld().random.Range(minRewardMoney, maxRewardMoney);
    MoneyManager* money = MoneyManager::Find();
    coinsOnTheWay = money ? money->CreditLater(lastReward, MoneySource::Level) : nullptr;
    freshDecision = true;
}

void WinScreen::OnEnable() {
    if (sequence.IsActive()) {
        sequence.Kill(false);
    }
    // Coins still held from a showing cut short are stored already: they fly in now.
    if (coinsOnTheWay && !freshDecision) {
        FlyHeldCoins();
    }
    // Decided (and stored) now unless the win decided them, shown when the coins fly.
    if (!coinsOnTheWay) {
        DecideReward();
    }
    freshDecision = false;
    for (const auto& part : {title, reward}) {
        if (engine::Transform* shown = part.Get()) {
            engine::Tweens::Kill(*shown);
            shown->SetLocalScale(glm::vec3(0.0f));
        }
    }
    if (engine::Text* view = rewardView.Get()) {
        view->text = "+0";
    }
    engine::Handle<WinScreen> self(this);
    sequence = engine::Tweens::NewSequence();
    sequence.AppendInterval(revealDelay)
        .AppendCallback([self] {
            if (WinScreen* screen = self.Get()) {
                screen->RevealTitle();
            }
        })
        .AppendInterval(coinsDelay)
        .AppendCallback([self] {
            if (WinScreen* screen = self.Get()) {
                screen->PayReward();
            }
        })
        .AppendInterval(animationTime)
        .AppendCallback([self] {
            WinScreen* screen = self.Get();
            if (!screen) {
                return;
            }
            RewardAfterLevelScreen::SetOutcomeOn(screen->rewardAfterLevelScreen.Get(), true);
            UIManager::ShowScreen(screen->rewardAfterLevelScreen.Get(), std::nullopt,
                                  UIManager::ElementState(), std::nullopt);
            if (CameraPosition* camera = screen->cameraPosition.Get()) {
                camera->MoveToPlayer();
            }
        });
}

void WinScreen::OnDisable() {
    // Left before its coins flew (the steps were cut short): they still fly in.
    FlyHeldCoins();
}

void WinScreen::FlyHeldCoins() {
    if (!coinsOnTheWay) {
        return;
    }
    if (MoneyManager* money = MoneyManager::Find()) {
        money->ShowWithAnimation(std::move(coinsOnTheWay));
    }
    coinsOnTheWay.reset();
}

void WinScreen::RevealTitle() {
    SoundManager::Play("win");
    if (engine::Transform* shown = title.Get()) {
        engine::Tweens::Scale(*shown, 1.0f, 0.35f).SetEase(engine::EnEase::OUT_BACK);
    }
}

void WinScreen::PayReward() {
    if (engine::Transform* shown = reward.Get()) {
        engine::Tweens::Scale(*shown, 1.0f, 0.3f).SetEase(engine::EnEase::OUT_BACK);
    }
    // The pill comes up as the coins set off towards it.
    if (UIManager* ui = UIManager::Find()) {
        ui->ChangeViewMoney.Raise(UIManager::Request(UIManager::ElementState()));
    }
    FlyHeldCoins();
    if (engine::Text* view = rewardView.Get()) {
        engine::Handle<engine::Text> counted(view);
        engine::Tweens::To<float>(
            *view, [] { return 0.0f; },
            [counted](const float& value) {
                if (engine::Text* text = counted.Get()) {
                    text->text = "+" + std::to_string(static_cast<int>(std::lround(value)));
                }
            },
            static_cast<float>(lastReward), 1.0f);
    }
}
