/*
 * Checks how the readiness of a rewarded video reaches a control that swaps two sets of objects.
 * The network loads a video, the ads façade knows at once, but the controller looks only every 1.5
 * seconds and broadcasts only a change, which the control then shows. The fixture records each
 * broadcast with its time, and the tests move the clock to moments just before and after a poll.
 */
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

TEST_F(RewardAvailability, AVideoReadyAtAFifthOfASecondShowsAtThePollOfOneAndAHalf) {
    Start(0.2f);
    Until(0.5);
    EXPECT_TRUE(ads->IsRewardedVideoAvailable());
    EXPECT_TRUE(LooksNotReady());
    EXPECT_FALSE(check->IsAvailable());
    Until(1.45);
    // Ready since 0.2 s, yet nothing changes before the poll at 1.5 s.
    EXPECT_TRUE(LooksNotReady());
    EXPECT_FALSE(controller->IsAvailable());
    Until(1.6);
    EXPECT_TRUE(LooksReady());
    EXPECT_TRUE(check->IsAvailable());
    ASSERT_EQ(broadcasts.size(), 1u);
    EXPECT_TRUE(broadcasts[0].available);
    EXPECT_NEAR(broadcasts[0].at, 1.5, 2 * kFrame);
}

TEST_F(RewardAvailability, AFlipAndFlipBackWithinOnePeriodIsNeverBroadcast) {
    Start(0.3f);
    Until(1.6);
    ASSERT_EQ(broadcasts.size(), 1u);
    // Shown at 1.7 s, closed early at 1.9 s, the next one loaded by 2.3 s: all before the 3 s poll.
    Until(1.7);
    AdMob::ShowRewardedVideo([] {});
    EXPECT_FALSE(ads->IsRewardedVideoAvailable());
    Until(1.9);
    network->Overlay().RequestClose();
    Until(2.5);
    EXPECT_TRUE(ads->IsRewardedVideoAvailable());
    // Runs past the polls at 3 and 4.5 s; both find a video ready, as the one at 1.5 s did, so
    // there is no change to send.
    Until(4.6);
    EXPECT_EQ(broadcasts.size(), 1u);
    EXPECT_TRUE(LooksReady());
}

TEST_F(RewardAvailability, ADisabledControlKeepsItsLookUntilTheNextChangeItHears) {
    Start(5.0f);
    Until(0.2);
    ASSERT_TRUE(LooksNotReady());
    check->SetEnabled(false);
    Until(6.1);  // ready at 5 s, broadcast at 6 s
    ASSERT_EQ(broadcasts.size(), 1u);
    check->SetEnabled(true);
    Until(6.3);
    // Enabling the control does not fetch the current state, so it still shows the look from
    // before the broadcast it missed.
    EXPECT_TRUE(LooksNotReady());
    EXPECT_FALSE(check->IsAvailable());
    // The next change reaches it: the video shown makes it not ready, which it already shows, and
    // the one after that makes it ready.
    AdMob::ShowRewardedVideo([] {});
    network->Overlay().RequestClose();
    // The video is shown at about 6.3 s and its successor needs 5 s, so the poll at 7.5 s finds
    // none and sends the second broadcast.
    Until(9.1);
    EXPECT_EQ(broadcasts.size(), 2u);
    // The next video is ready at about 11.3 s, so the poll at 12 s sends the third.
    Until(13.6);
    EXPECT_EQ(broadcasts.size(), 3u);
    EXPECT_TRUE(LooksReady());
}

}  // namespace
