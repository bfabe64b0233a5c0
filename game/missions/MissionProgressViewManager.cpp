/*
 * Draws the strip of claimed missions and turns a full strip into a chest. Start subscribes to
 * MissionsManager: a changed count leads to UpdateViews, a due reward to GetRewards. GetRewards
 * stores the prize at once and queues it in waitingChests, and ShowNextChest plays the queue one
 * chest at a time, with chestShowing marking the one on screen. Storing and showing are separate,
 * so further chests can be earned while one is playing.
 */
#include "game/missions/MissionProgressViewManager.h"

#include <spdlog/spdlog.h>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/SaveManager.h"
#include "game/missions/MissionChestAnimation.h"
#include "game/missions/MissionsManager.h"

namespace MissionSystem {

// The two percentages are shares of a draw out of 100, read by the chest's DecideReward; what they
// leave goes to coins.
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
    // On a mismatch the strip returns before it subscribes, so it neither updates nor gives
    // chests.
    if (manager->countCompleteMissionsForReward != static_cast<int>(points.size())) {
        spdlog::warn("countCompleteMissionsForReward != points.Count");
        return;
    }
    InitViews();
    // The first drawing passes true so that opening the screen sets the points without fading the
    // strip in.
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

// Passing true redraws the points only; false also fades the strip in when showOnlyForUsing is
// set.
void MissionProgressViewManager::UpdateViews(bool dontUpdateShowingElements) {
    const MissionsManager* manager = MissionsManager::Find();
    // The claims a chest took stay on the strip until that chest has been shown.
    const int count = !waitingChests.empty() || chestShowing ? static_cast<int>(points.size())
                      : manager                              ? manager->CountCompleteMissions()
                                                             : 0;
    if (!dontUpdateShowingElements && showOnlyForUsing) {
        FadeShowing(1.0f, 0.0f);
        // Five claims is the full strip: it stays up until the chest is done.
        if (count != 5) {
            // Starts a second later, so the strip is seen briefly after a claim and then fades
            // away.
            FadeShowing(0.0f, 1.0f);
        }
    }
    for (size_t i = 0; i < points.size(); ++i) {
        if (MissionProgressView* point = points[i].Get()) {
            // A count of 3 completes points 0, 1 and 2.
            point->SetComplete(static_cast<int>(i) < count);
        }
    }
}

void MissionProgressViewManager::GetRewards() {
    MissionsManager* manager = MissionsManager::Find();
    MissionChestAnimation* chest = chestAnimation.Get();
    if (!manager || !chest || manager->CountCompleteMissions() < manager->countCompleteMissionsForReward) {
        return;
    }
    // Joins the claim's write: the prize and the claims it takes are stored with the claim itself,
    // so a quit at any moment of the chest neither loses it nor gives a second one.
    const SaveTransaction transaction;
    // The prize is queued before the claims are taken, so a view update from here on finds
    // waitingChests filled and keeps the strip full.
    waitingChests.push_back(chest->DecideReward(*this));
    manager->TakeChestClaims();
    ShowNextChest();
}

void MissionProgressViewManager::ShowNextChest() {
    MissionChestAnimation* chest = chestAnimation.Get();
    // While a chest is showing the queue just waits; the callback below calls this method again
    // when that chest is done.
    if (!chest || chestShowing || waitingChests.empty()) {
        return;
    }
    MissionChestAnimation::Prize prize = std::move(waitingChests.front());
    waitingChests.pop_front();
    chestShowing = true;
    const engine::Handle<MissionProgressViewManager> self(this);
    chest->SelectAnimation(this, std::move(prize), [self] {
        MissionProgressViewManager* strip = self.Get();
        if (!strip) {
            return;
        }
        // Cleared first, because UpdateViews would otherwise still draw a full strip and
        // ShowNextChest would return at its guard.
        strip->chestShowing = false;
        // With chests still waiting the strip stays full and visible. After the last one it drops
        // to the claims counted since and, with showOnlyForUsing, fades out half a second later.
        if (strip->waitingChests.empty()) {
            strip->UpdateViews(true);
            if (strip->showOnlyForUsing) {
                strip->FadeShowing(0.0f, 0.5f);
            }
        }
        strip->ShowNextChest();
    });
}

int MissionProgressViewManager::DrawRewardMoney() {
    // The upper bound is excluded: 10 and 20 would draw 10 to 19.
    return GetWorld().random.Range(minRewardMoney, maxRewardMoney);
}

}  // namespace MissionSystem
