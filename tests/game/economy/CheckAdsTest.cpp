#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/AdNetwork.h"
#include "engine/ui/UiSystem.h"
#include "game/economy/CheckAds.h"
#include "game/economy/CheckAdsController.h"
#include "game/services/AdsManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The poll over a façade whose video becomes ready after `loadSeconds`.
class RewardAvailability : public ::testing::Test {
protected:
    // Equal load bounds and a fill of 100 percent make the moment a video is ready predictable.
    void Start(float loadSeconds) {
        engine::UiSystem::Install(world);
        engine::AdNetworkSettings settings;
        settings.loadSecondsMin = settings.loadSecondsMax = loadSeconds;
        settings.fillPercent = 100;
        settings.rewardedSeconds = 0.5f;
        network = engine::AdNetwork::Install(world, settings, engine::AdFillMode::NETWORK, 3);
        world.BeginBatch();
        ads = world.CreateObject("Ads")->AddComponent<AdsManager>();
        ads->useRewardBasedVideo = true;
        ads->useNormalBanner = false;
        ads->useInterstitialBanner = false;
        controller = world.CreateObject("CheckAdsController")->AddComponent<CheckAdsController>();
        engine::GameObject* control = world.CreateObject("VideoButton");
        ready = world.CreateObject("Ready", control);
        notReady = world.CreateObject("NotReady", control);
        check = control->AddComponent<CheckAds>();
        check->availableObjects = {engine::Handle<engine::GameObject>(ready)};
        check->notAvailableObjects = {engine::Handle<engine::GameObject>(notReady)};
        world.EndBatch();
        // Subscribed after the batch, so the list holds only what is broadcast once everything is
        // awake.
        CheckAdsController::OnRewardAvailable()->Subscribe([this](bool value) {
            broadcasts.push_back({world.time.unscaledTime, value});
        });
    }
    // Takes a point on the world's clock, not a duration. The small margin keeps rounding in the
    // summed frame times from adding one more Tick.
    void Until(double seconds) {
        while (world.time.unscaledTime + 1e-9 < seconds) {
            world.Tick(kFrame);
        }
    }
    // Not the opposite of LooksNotReady: both are false if the two objects are on or off together.
    bool LooksReady() const { return ready->ActiveSelf() && !notReady->ActiveSelf(); }
    bool LooksNotReady() const { return !ready->ActiveSelf() && notReady->ActiveSelf(); }

    struct Broadcast {
        double at;
        bool available;
    };

    engine::World world;
    engine::AdNetwork* network = nullptr;
    AdsManager* ads = nullptr;
    CheckAdsController* controller = nullptr;
    CheckAds* check = nullptr;
    engine::GameObject* ready = nullptr;
    engine::GameObject* notReady = nullptr;
    std::vector<Broadcast> broadcasts;
};

// The look follows the façade's news of the video on the spot, not at the next poll.
TEST_F(RewardAvailability, AVideoThatLoadsLooksReadyInTheSameFrame) {
    Start(0.2f);
    Until(0.15);
    EXPECT_TRUE(LooksNotReady());
    Until(0.25);
    EXPECT_TRUE(ads->IsRewardedVideoAvailable());
    EXPECT_TRUE(LooksReady());
    EXPECT_TRUE(check->IsAvailable());
    ASSERT_EQ(broadcasts.size(), 1u);
    EXPECT_TRUE(broadcasts[0].available);
    EXPECT_NEAR(broadcasts[0].at, 0.2, 2 * kFrame);
}

// Frame by frame through a video shown, left early and loaded again: the control never looks
// ready while no video is, nor greyed while one is.
TEST_F(RewardAvailability, TheLookMatchesTheVideoInEveryFrame) {
    Start(0.3f);
    const auto framesUntil = [&](double seconds) {
        while (world.time.unscaledTime + 1e-9 < seconds) {
            world.Tick(kFrame);
            const bool videoReady = ads->IsRewardedVideoAvailable();
            ASSERT_EQ(check->IsAvailable(), videoReady) << "at " << world.time.unscaledTime << " s";
            ASSERT_EQ(LooksReady(), videoReady) << "at " << world.time.unscaledTime << " s";
        }
    };
    framesUntil(1.0);
    AdMob::ShowRewardedVideo([] {});
    framesUntil(1.2);
    network->Overlay().RequestClose();
    framesUntil(2.5);
    EXPECT_TRUE(LooksReady());
    // Watched to the end this time.
    AdMob::ShowRewardedVideo([] {});
    framesUntil(3.2);
    network->Overlay().RequestClose();
    framesUntil(4.0);
    EXPECT_TRUE(LooksReady());
}

// A control hidden (its screen off) while the video changes still hears of it, and is right the
// moment it is shown again; one switched off and on looks afresh.
TEST_F(RewardAvailability, AHiddenControlKeepsListeningAndIsRightWhenShown) {
    Start(5.0f);
    Until(0.2);
    ASSERT_TRUE(LooksNotReady());
    engine::GameObject& control = check->GetGameObject();
    control.SetActive(false);
    Until(5.2);  // loaded at 5 s
    EXPECT_TRUE(check->IsAvailable()) << "heard while hidden";
    control.SetActive(true);
    EXPECT_TRUE(LooksReady());
    AdMob::ShowRewardedVideo([] {});
    control.SetActive(false);
    network->Overlay().RequestClose();
    Until(5.5);
    check->SetEnabled(false);
    Until(10.6);  // the next one loaded at 10.5 s
    check->SetEnabled(true);
    EXPECT_TRUE(check->IsAvailable());
    control.SetActive(true);
    EXPECT_TRUE(LooksReady());
}

}  // namespace
