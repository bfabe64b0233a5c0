#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/economy/RewardGiftScreen.h"

class CheckAds;

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The prize wheel's rules: one free spin per window lifetime, then countSpinForAds spins for a
// video each. A spin turns `circle` to a whole-degree angle plus countLaps full turns and pays the
// sector under the pointer: sector k covers the angles k * 360 / n up to (k + 1) * 360 / n. The
// look of the spin button is the concrete wheel's (RouletteUI).
class Roulette : public engine::Component {
public:
    template <class T>
    static void DescribeRoulette(engine::Schema<T>& s) {
        s.Field("sections", &Roulette::sections);
        s.Field("circle", &Roulette::circle);
        s.Field("timeRotateEffect", &Roulette::timeRotateEffect);
        s.Field("countLaps", &Roulette::countLaps);
        s.Field("viewButtonSpinFree", &Roulette::viewButtonSpinFree);
        s.Field("viewButtonSpinAds", &Roulette::viewButtonSpinAds);
        s.Field("cornerBackground", &Roulette::cornerBackground);
        s.Field("viewButtonClose", &Roulette::viewButtonClose);
        s.Field("countSpinForAds", &Roulette::countSpinForAds);
    }

    std::vector<RewardGiftScreen> sections;  // in angular order
    engine::Handle<engine::Transform> circle;
    float timeRotateEffect = 2.0f;  // seconds per spin
    int countLaps = 5;              // full turns added to every spin
    engine::Handle<engine::GameObject> viewButtonSpinFree;
    engine::Handle<engine::GameObject> viewButtonSpinAds;
    engine::Handle<engine::GameObject> cornerBackground;
    engine::Handle<engine::GameObject> viewButtonClose;  // shown once the free spin is used
    int countSpinForAds = 2;
    int currentCountSpinForAds = 0;
    bool isFreeSpin = true;
    bool banButtonSpin = false;         // a spin is running
    engine::Handle<CheckAds> checkAds;  // on the same object

    engine::Event<>& StartRotate() { return startRotate; }
    engine::Event<>& FinishRotate() { return finishRotate; }
    engine::Event<>& SpinNotAvailable() { return spinNotAvailable; }

    bool CanSpin() const { return isFreeSpin || currentCountSpinForAds > 0; }

    virtual void UpdateViewButtonSpin() = 0;
    // Once per object, when it wakes.
    virtual void OnCreate();
    // Shows the prize the running spin decided; without one, pays the sector under the pointer.
    virtual void GetReward();

    void ButtonSpin();
    void Spin();
    void Finish();
    // The sector under the pointer, -1 without sectors.
    int GetIndexSection() const;
    // The sector a wheel turned to `degrees` in [0, 360) shows, -1 without sectors.
    int SectionAt(float degrees) const;
    void SetViewButtonSpin();
    // The wheel's local turn about z, degrees in [0, 360).
    float WheelAngle() const;

    void Awake() override;

private:
    // Decided and stored when the spin starts; the wheel only shows it.
    std::optional<int> decidedSection;
    std::shared_ptr<CoinsOnTheWay> decidedCoins;
    engine::Event<> startRotate;
    engine::Event<> finishRotate;
    engine::Event<> spinNotAvailable;
};
