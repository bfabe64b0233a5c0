/*
 * Runs the prize wheel, whose result is settled before it turns. ButtonSpin starts a free spin
 * directly or a paid one after a video; Spin draws the angle, stores the prize and starts the
 * tween. When the tween completes, Finish raises finishRotate, whose handler from OnCreate unlocks
 * the button, shows the prize and refreshes the view. decidedSection and decidedCoins carry the
 * result from start to stop.
 */
#include "game/economy/Roulette.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/core/SaveManager.h"
#include "game/economy/CheckAds.h"
#include "game/economy/MoneyManager.h"
#include "game/services/AdMob.h"
#include "game/services/AnalyticsEventer.h"
#include "game/services/SoundManager.h"

namespace {

void SetActive(engine::GameObject* object, bool active) {
    // Objects already in the wanted state are left alone.
    if (object && object->ActiveSelf() != active) {
        object->SetActive(active);
    }
}

}  // namespace

void Roulette::Awake() {
    OnCreate();
}

void Roulette::OnCreate() {
    checkAds = GetGameObject().GetComponent<CheckAds>();
    finishRotate.Subscribe([this] {
        banButtonSpin = false;
        GetReward();
        // isFreeSpin fell when the wheel started, so this is where the video and close buttons
        // replace the free one.
        SetViewButtonSpin();
    });
    isFreeSpin = true;
    currentCountSpinForAds = countSpinForAds;
    SetViewButtonSpin();
}

void Roulette::GetReward() {
    // The section decided in Spin wins over the one read from the wheel's angle, which serves when
    // finishRotate is raised without a decided spin.
    const int index = decidedSection.value_or(GetIndexSection());
    std::shared_ptr<CoinsOnTheWay> coins = std::move(decidedCoins);
    // Credits only in that undecided case; a decided prize was stored when the wheel started, and
    // crediting it here would pay twice.
    if (index >= 0 && !decidedSection) {
        coins = sections[static_cast<size_t>(index)].Credit();
    }
    decidedSection.reset();
    if (index >= 0) {
        sections[static_cast<size_t>(index)].GetReward(std::move(coins));
    }
}

void Roulette::ButtonSpin() {
    if (banButtonSpin) {
        return;
    }
    if (isFreeSpin) {
        Spin();
        return;
    }
    const CheckAds* ads = checkAds.Get();
    if (!ads || !ads->IsAvailable()) {
        SoundManager::Play("noUse");
        return;
    }
    if (currentCountSpinForAds <= 0) {
        spinNotAvailable.Raise();
        return;
    }
    // The roulette may be gone when the video ends, so the callback holds a handle and does
    // nothing if it is empty.
    AdMob::ShowRewardedVideo([self = engine::Handle<Roulette>(this)] {
        Roulette* roulette = self.Get();
        if (!roulette) {
            return;
        }
        AnalyticsEventer::AddLog("RouletteForAds");
        roulette->Spin();
        --roulette->currentCountSpinForAds;
        roulette->UpdateViewButtonSpin();
    });
}

void Roulette::Spin() {
    engine::Transform* wheel = circle.Get();
    if (!wheel) {
        return;
    }
    // What the spin changes (its prize, the day's reward it takes) is one write.
    const SaveTransaction transaction;
    isFreeSpin = false;
    banButtonSpin = true;
    // Raised inside the transaction, so what listeners save through SaveManager joins the same
    // write as the prize.
    startRotate.Raise();
    const int angle = GetWorld().random.Range(0, 360);
    // The prize is stored as the wheel starts: a quit while it turns keeps it.
    decidedSection = SectionAt(static_cast<float>(angle));
    decidedCoins = *decidedSection >= 0 ? sections[static_cast<size_t>(*decidedSection)].Credit() : nullptr;
    // Full laps do not change where the wheel rests: with countLaps at 5, an angle of 90 turns to
    // 1890 and stops at 90, the angle the section was chosen from.
    engine::Tweens::LocalRotate(*wheel, {0.0f, 0.0f, static_cast<float>(angle + 360 * countLaps)},
                                timeRotateEffect, engine::EnRotateMode::FAST_BEYOND_360)
        .SetEase(engine::EnEase::IN_OUT_SINE)
        .OnComplete([self = engine::Handle<Roulette>(this)] {
            if (Roulette* roulette = self.Get()) {
                roulette->Finish();
            }
        });
}

void Roulette::Finish() {
    finishRotate.Raise();
}

float Roulette::WheelAngle() const {
    const engine::Transform* wheel = circle.Get();
    if (!wheel) {
        return 0.0f;
    }
    // Turns the x axis by the wheel's rotation and measures where it points. atan2 answers from
    // -180 to 180, so a wheel at 270 reads as -90 and is lifted by 360 below.
    const glm::vec3 x = wheel->LocalRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    float degrees = glm::degrees(std::atan2(x.y, x.x));
    // The wheel stops on whole degrees; the quaternion's rounding must not drop it into the
    // sector before.
    degrees = std::round(degrees * 1000.0f) / 1000.0f;
    if (degrees < 0.0f) {
        degrees += 360.0f;
    }
    return degrees >= 360.0f ? 0.0f : degrees;
}

int Roulette::GetIndexSection() const {
    return SectionAt(WheelAngle());
}

int Roulette::SectionAt(float degrees) const {
    if (sections.empty()) {
        return -1;
    }
    const float width = 360.0f / static_cast<float>(sections.size());
    const int index = static_cast<int>(degrees / width);
    // Eight sections are 45 degrees wide, so 100 degrees gives 100 / 45 = 2.2, index 2. The clamp
    // keeps an angle of 360, which would give 8, on the last section, 7.
    return std::clamp(index, 0, static_cast<int>(sections.size()) - 1);
}

void Roulette::SetViewButtonSpin() {
    // The free look and its corner background go together; the video button and the close button
    // take their place once the free spin is used.
    SetActive(viewButtonSpinFree.Get(), isFreeSpin);
    SetActive(cornerBackground.Get(), isFreeSpin);
    SetActive(viewButtonSpinAds.Get(), !isFreeSpin);
    SetActive(viewButtonClose.Get(), !isFreeSpin);
}
