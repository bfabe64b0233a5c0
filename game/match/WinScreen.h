#pragma once

#include <memory>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/SequenceHandle.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine
class CameraPosition;
class CoinsOnTheWay;

// The won level, one moment after the other: the goal's own celebration first (`revealDelay`),
// then the title pops in with "win", then (`coinsDelay` later) the coin reward pops in and its
// coins fly into the top bar's pill, which comes up with them; `animationTime` after that the
// after-level screen follows with a close-up of the player.
class WinScreen : public engine::Component {
public:
    static void Describe(engine::Schema<WinScreen>& s);

    float animationTime = 2.0f;                // seconds
    float revealDelay = 0.0f;                  // seconds the screen waits before its title
    float coinsDelay = 0.0f;                   // seconds from the title to the coins
    engine::Handle<engine::Transform> title;   // pops in after revealDelay; optional
    engine::Handle<engine::Transform> reward;  // the coin panel, pops in with the coins; optional
    engine::Handle<engine::GameObject> rewardAfterLevelScreen;
    int minRewardMoney = 25;
    int maxRewardMoney = 50;  // exclusive
    engine::Handle<CameraPosition> cameraPosition;
    // Counts up to the reward while the coins fly; optional.
    engine::Handle<engine::Text> rewardView;

    // The coins granted the last time the screen was shown.
    int LastReward() const { return lastReward; }
    // Draws the reward and stores it, inside the caller's save transaction (the won level's);
    // the screen shows it when it opens. A screen opened without one decides its own.
    void DecideReward();

    void OnEnable() override;
    void OnDisable() override;

private:
    void RevealTitle();
    void PayReward();
    void FlyHeldCoins();

    engine::SequenceHandle sequence;
    int lastReward = 0;
    std::shared_ptr<CoinsOnTheWay> coinsOnTheWay;
    bool freshDecision = false;  // decided by the win for the showing to come
};
