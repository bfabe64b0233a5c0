#pragma once

#include <memory>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/SequenceHandle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class CameraPosition;
class CoinsOnTheWay;

// The won level: plays "win", grants a coin reward that flies into the top bar, and after
// `animationTime` moves on to the after-level screen with a close-up of the player.
class WinScreen : public engine::Component {
public:
    static void Describe(engine::Schema<WinScreen>& s);

    float animationTime = 2.0f;  // seconds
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

private:
    engine::SequenceHandle sequence;
    int lastReward = 0;
    std::shared_ptr<CoinsOnTheWay> coinsOnTheWay;
};
