/*
 * Shows how many missions have been claimed as a row of points and starts the chest when the
 * missions manager announces the reward. Start checks the setup, draws the current state and
 * subscribes to two manager events: one redraws the points, the other plays the chest. When the
 * chest calls back, the claim count is cleared and the strip may fade out. The chest also asks
 * this class for its coin amount and its prize shares.
 */
#include "game/missions/MissionProgressViewManager.h"

#include <spdlog/spdlog.h>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/missions/MissionChestAnimation.h"
#include "game/missions/MissionsManager.h"

namespace MissionSystem {

void MissionProgressViewManager::Describe(engine::Schema<MissionProgressViewManager>& s) {
    s.Field("parentPoints", &MissionProgressViewManager::parentPoints);
    s.Field("points", &MissionProgressViewManager::points);
    s.Field("chestAnimation", &MissionProgressViewManager::chestAnimation);
    s.Field("showOnlyForUsing", &MissionProgressViewManager::showOnlyForUsing);
    s.Field("showingElements", &MissionProgressViewManager::showingElements);
    s.Field("percentGetBall", &MissionProgressViewManager::percentGetBall);
    s.Field("percentGetCharacter", &MissionProgressViewManager::percentGetCharacter);
    s.Field("minRewardMoney", &MissionProgressViewManager::minRewardMoney);
    s.Field("maxRewardMoney", &MissionProgressViewManager::maxRewardMoney);
}

void MissionProgressViewManager::Start() {
    MissionsManager* manager = MissionsManager::Find();
    if (!manager) {
        return;
    }
    // The row needs exactly one point per claim. On a mismatch Start leaves before subscribing, so
    // the strip neither redraws nor opens the chest.
    if (manager->countCompleteMissionsForReward != static_cast<int>(points.size())) {
        spdlog::warn("countCompleteMissionsForReward != points.Count");
        return;
    }
    InitViews();
    // The first draw passes true to set the points without flashing the strip on screen.
    UpdateViews(true);
    // The missions manager outlives this screen.
    const engine::Handle<MissionProgressViewManager> self(this);
    manager->UpdateCountCompleteMissions().Subscribe([self] {
        if (MissionProgressViewManager* strip = self.Get()) {
            strip->UpdateViews(false);
        }
    });
    manager->GetMissionRewards().Subscribe([self] {
        if (MissionProgressViewManager* strip = self.Get()) {
            strip->GetRewards();
        }
    });
}

void MissionProgressViewManager::InitViews() {
    for (size_t i = 0; i < points.size(); ++i) {
        if (MissionProgressView* point = points[i].Get()) {
            point->Init(static_cast<int>(i));
        }
    }
}

// Missing elements are skipped, and each remaining one gets its own tween, so a call with a delay
// can be queued behind an immediate one.
void MissionProgressViewManager::FadeShowing(float alpha, float delay) {
    for (const engine::Handle<engine::CanvasGroup>& element : showingElements) {
        engine::CanvasGroup* group = element.Get();
        if (!group) {
            continue;
        }
        engine::Handle<engine::CanvasGroup> faded(group);
        engine::Tweens::To<float>(
            *group, [faded] { return faded ? faded->alpha : 0.0f; },
            [faded](const float& value) {
                if (engine::CanvasGroup* g = faded.Get()) {
                    g->alpha = value;
                }
            },
            alpha, kFadeSeconds)
            .SetDelay(delay)
            .SetUpdate(true);
    }
}

void MissionProgressViewManager::UpdateViews(bool dontUpdateShowingElements) {
    const MissionsManager* manager = MissionsManager::Find();
    const int count = manager ? manager->CountCompleteMissions() : 0;
    // After a third claim, for example, the strip starts to fade in at once and starts to fade out
    // 1 s later.
    if (!dontUpdateShowingElements && showOnlyForUsing) {
        FadeShowing(1.0f, 0.0f);
        // Five claims is the full strip: it stays up until the chest is done.
        if (count != 5) {
            FadeShowing(0.0f, 1.0f);
        }
    }
    for (size_t i = 0; i < points.size(); ++i) {
        if (MissionProgressView* point = points[i].Get()) {
            // The points fill from the front: a count of 3 completes indices 0, 1 and 2.
            point->SetComplete(static_cast<int>(i) < count);
        }
    }
}

void MissionProgressViewManager::GetRewards() {
    MissionChestAnimation* chest = chestAnimation.Get();
    // A chest that is already playing is left alone, as a second start would replace its stored
    // callback and sequence.
    if (!chest || chest->IsPlaying()) {
        return;
    }
    const engine::Handle<MissionProgressViewManager> self(this);
    // The callback runs during the chest's way back, after the prize was shown. The count is
    // cleared even if this strip has been destroyed by then; only the fade needs the strip.
    chest->SelectAnimation(this, [self] {
        if (MissionsManager* manager = MissionsManager::Find()) {
            manager->ClearCountCompleteMissions();
        }
        if (MissionProgressViewManager* strip = self.Get(); strip && strip->showOnlyForUsing) {
            strip->FadeShowing(0.0f, 0.5f);
        }
    });
}

// The upper bound is excluded, so a range of 10 and 20 pays 10 to 19.
int MissionProgressViewManager::DrawRewardMoney() {
    return GetWorld().random.Range(minRewardMoney, maxRewardMoney);
}

}  // namespace MissionSystem
