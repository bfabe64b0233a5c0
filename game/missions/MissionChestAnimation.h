#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/SequenceHandle.h"

namespace engine {
class Animator;
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine

class CoinsOnTheWay;
class ShopManager;
class ShopScreen;

namespace MissionSystem {

class MissionProgressViewManager;

// The chest at the end of the strip: when the strip is full it comes to the middle over a dim
// layer, rattles, opens on a ball, a character or coins, and goes back to its place.
class MissionChestAnimation : public engine::Component {
public:
    enum class EnPrize { BALL, CHARACTER, COINS };

    // A chest's prize, stored the moment the chest is earned; the animation only shows it.
    struct Prize {
        EnPrize kind = EnPrize::COINS;
        std::string sprite;                    // the won item's picture
        std::shared_ptr<CoinsOnTheWay> coins;  // stored coins the animation flies in
    };

    // Seconds of each phase.
    static constexpr float kSelectSeconds = 1.5f;
    static constexpr float kOpenAt = 1.05f;
    static constexpr float kItemShownSeconds = 0.3f;
    static constexpr float kOpenedPause = 2.0f;
    static constexpr float kBackSeconds = 1.5f;

    static void Describe(engine::Schema<MissionChestAnimation>& s);

    engine::Handle<engine::CanvasGroup> background;
    engine::Handle<engine::CanvasGroup> rewardBackground;
    engine::Handle<engine::CanvasGroup> finishLine;
    engine::Handle<engine::Image> iconReward;
    glm::vec2 rewardStartPosition{0.0f};
    glm::vec2 rewardSpawnOffset{0.0f};
    engine::Handle<ShopScreen> shopScreen;  // refreshed once an item is won
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::RectTransform> rectTransform;
    glm::vec2 startPosition{0.0f};

    // What draw `r` in [0, 100) wins: a ball under the ball share, then a character, else coins.
    // A kind with nothing left to win has no share.
    static EnPrize PrizeFor(int r, int ballShare, int characterShare);

    void IdleAnimation();
    // Shows `prize` being won; `func` runs when the chest is back in its place.
    void SelectAnimation(MissionProgressViewManager* manager, Prize prize, std::function<void()> func);
    void OpenAnimation();
    void BackAnimation();
    // Draws the prize by the strip's odds and stores it (the item owned, or the coins credited),
    // inside the caller's save transaction.
    Prize DecideReward(MissionProgressViewManager& manager);
    std::string GetBallSprite(int index);
    std::string GetCharacterSprite(int index);

    bool IsPlaying() const { return sequence.IsActive(); }

    void Start() override;

private:
    std::string Unlock(ShopManager& shop, bool ball, int index);
    void BlockInput(bool state);

    engine::Handle<MissionProgressViewManager> manager;
    Prize shownPrize;
    std::function<void()> func;
    engine::SequenceHandle sequence;
};

}  // namespace MissionSystem
