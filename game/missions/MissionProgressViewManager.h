#pragma once

#include <deque>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/missions/MissionChestAnimation.h"
#include "game/missions/MissionProgressView.h"

namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine

namespace MissionSystem {

// The strip of claimed missions since the last chest, and the chest once it is full: one point
// per claim needed, and the odds of what the chest gives.
class MissionProgressViewManager : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.3f;

    static void Describe(engine::Schema<MissionProgressViewManager>& s);

    engine::Handle<engine::GameObject> parentPoints;
    std::vector<engine::Handle<MissionProgressView>> points;
    engine::Handle<MissionChestAnimation> chestAnimation;
    bool showOnlyForUsing = false;
    std::vector<engine::Handle<engine::CanvasGroup>> showingElements;
    int percentGetBall = 25;
    int percentGetCharacter = 25;
    int minRewardMoney = 500;
    int maxRewardMoney = 1000;  // coin rewards stay below it

    void InitViews();
    // Marks the reached points; unless told not to, flashes the strip when it only shows in use.
    void UpdateViews(bool dontUpdateShowingElements);
    // Takes the chest a full strip earned (its prize stored with the claim) and shows it; one
    // earned while another is showing is shown after it.
    void GetRewards();
    int DrawRewardMoney();

    void Start() override;

private:
    void FadeShowing(float alpha, float delay);
    void ShowNextChest();

    std::deque<MissionChestAnimation::Prize> waitingChests;
    bool chestShowing = false;
};

}  // namespace MissionSystem
