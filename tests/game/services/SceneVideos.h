#pragma once

#include "engine/core/World.h"
#include "engine/platform/AdNetwork.h"
#include "engine/ui/UiSystem.h"
#include "game/services/AdsManager.h"

// For a loaded game scene: the local ad network filling every load in a tenth of a second with
// one-second rewarded videos, a phone-sized window for its overlay, and the ads façade as the
// loading scene leaves it.
inline engine::AdNetwork* InstallSceneVideos(engine::World& world) {
    engine::UiSystem::Install(world)->SetWindowSize({540.0f, 960.0f});
    engine::AdNetworkSettings settings;
    settings.rewardedSeconds = 1.0f;
    settings.loadSecondsMin = settings.loadSecondsMax = 0.1f;
    engine::AdNetwork* network = engine::AdNetwork::Install(world, settings, engine::AdFillMode::ALWAYS, 3);
    world.BeginBatch();
    world.CreateObject("Ads")->AddComponent<AdsManager>()->useRewardBasedVideo = true;
    world.EndBatch();
    return network;
}
