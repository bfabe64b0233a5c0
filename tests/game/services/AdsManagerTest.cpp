/*
 * Runs the ads façade in a small simulated world with a local ad network. A test calls Install
 * first, which puts the trace log, UI and network into the world, and then Create, which wakes the
 * façade among them. Time moves in fixed ticks, so reward, close and cap timings can be checked
 * closely. The network's overlay tells what is on screen now, and the trace text tells what was
 * created, loaded or shown since the test began.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/RewardedAd.h"
#include "engine/platform/TraceLog.h"
#include "engine/ui/UiSystem.h"
#include "game/services/AdsManager.h"
#include "tests/support/TraceEvents.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A world with the local network (every load fills at once unless a test says otherwise) and
// the ads façade set up by `configure` before it wakes.
class AdsWorld {
public:
    void Install(engine::AdFillMode mode = engine::AdFillMode::ALWAYS,
                 engine::AdNetworkSettings settings = {}) {
        world.services.Set(std::make_unique<engine::TraceLog>(trace));
        engine::UiSystem::Install(world)->SetWindowSize({540.0f, 960.0f});
        // The waits in the tests are built on these times: 2.2 seconds is past the reward, 1.0 or
        // 0.5 is too early for it, and 1.1 is past an interstitial's close delay. They overwrite
        // what the caller passed in settings.
        settings.rewardedSeconds = 2.0f;
        settings.interstitialCloseSeconds = 1.0f;
        network = engine::AdNetwork::Install(world, settings, mode, 9);
    }
    AdsManager* Create(const std::function<void(AdsManager&)>& configure = {}) {
        // The batch holds back waking until EndBatch, so the fields set here and by configure are
        // in place when the façade first reads them.
        world.BeginBatch();
        AdsManager* ads = world.CreateObject("AdsManager")->AddComponent<AdsManager>();
        ads->useRewardBasedVideo = true;
        if (configure) {
            configure(*ads);
        }
        world.EndBatch();
        return ads;
    }
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest whole frame, so a quotient just under a whole number
        // loses no tick: 0.1 seconds gives 6 ticks and 2.2 gives 132.
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) {
            world.Tick(kFrame);
        }
    }
    // Ticks until the open ad has gone; the frame it went in.
    uint64_t CloseAd() {
        // The loop has no time limit and ends when the overlay stops showing, so tests wait out an
        // interstitial's close delay before calling this. If nothing is showing, no tick runs and
        // the current frame is returned.
        network->Overlay().RequestClose();
        while (network->Overlay().IsShowing()) {
            world.Tick(kFrame);
        }
        return world.time.frameCount;
    }
    std::vector<nlohmann::json> AdEvents(const std::string& format, const std::string& what) const {
        std::vector<nlohmann::json> found;
        for (const auto& e : TraceEvents(trace.str(), "ad")) {
            if (e.value("format", "") == format && e.value("what", "") == what) {
                found.push_back(e);
            }
        }
        return found;
    }

    // Declared before the world so that it outlives it: the trace log held by the world's services
    // writes into this stream.
    std::ostringstream trace;
    engine::World world;
    engine::AdNetwork* network = nullptr;
};

class AdsManagerTest : public ::testing::Test, public AdsWorld {};

TEST_F(AdsManagerTest, AVideoClosedBeforeItsRewardNeverRunsTheCallbackAndTheNextOneLoads) {
    Install();
    AdsManager* ads = Create();
    Seconds(0.1);
    ASSERT_TRUE(ads->IsRewardedVideoAvailable());
    const engine::RewardedAd* first = ads->Rewarded();
    int granted = 0;
    AdMob::ShowRewardedVideo([&] { ++granted; });
    EXPECT_FALSE(ads->IsRewardedVideoAvailable());
    Seconds(1.0);
    CloseAd();
    Seconds(0.5);
    EXPECT_EQ(granted, 0);
    // The pending callback must be dropped, not just skipped: one left behind could run with the
    // next video's reward, which the second half of the test would see in granted.
    EXPECT_EQ(AdMob::GetDelegates(), 0u);
    EXPECT_NE(ads->Rewarded(), first);
    EXPECT_EQ(AdEvents("rewarded", "load").size(), 2u);
    EXPECT_TRUE(ads->IsRewardedVideoAvailable());
    // A later video watched to its end grants only its own reward.
    int later = 0;
    AdMob::ShowRewardedVideo([&] { ++later; });
    Seconds(2.2);
    CloseAd();
    Seconds(0.2);
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(later, 1);
}

TEST_F(AdsManagerTest, TheRewardRunsOnceOnTheFrameAfterTheVideoCloses) {
    Install();
    AdsManager* ads = Create();
    Seconds(0.1);
    std::vector<uint64_t> frames;
    AdMob::ShowRewardedVideo([&] { frames.push_back(world.time.frameCount); });
    Seconds(2.2);
    EXPECT_TRUE(frames.empty());  // earned, but the video is still on screen
    const uint64_t closedIn = CloseAd();
    Seconds(1.0);
    // Comparing the whole list checks the count and the frame together. If the video went in frame
    // 140, the list must hold 141 and nothing else.
    EXPECT_EQ(frames, std::vector<uint64_t>{closedIn + 1});
    EXPECT_TRUE(ads->IsRewardedVideoAvailable());
}

TEST(AdsManagerBanner, AFailureRaisesTheInitEventOnlyForNoFillAndThenTheNotInitEvent) {
    struct Case {
        const char* message;
        std::vector<std::string> events;
    };
    for (const Case& c : {Case{"No fill", {"init", "not init"}}, Case{"Network error", {"not init"}}}) {
        AdsWorld w;
        engine::AdNetworkSettings settings;
        settings.noFillMessage = c.message;
        w.Install(engine::AdFillMode::NEVER, settings);
        std::vector<std::string> events;
        w.world.Tick(kFrame);
        AdMob::SharedState()->OnAdsInitEvent.Subscribe([&] { events.push_back("init"); });
        AdMob::SharedState()->OnAdsNotInitEvent.Subscribe([&] { events.push_back("not init"); });
        AdsManager* ads = w.Create();
        // Leaves time for repeats: the lists are compared exactly, so an event raised twice or in
        // the other order fails the case.
        w.Seconds(5.0);
        EXPECT_EQ(events, c.events) << c.message;
        EXPECT_FALSE(w.network->Overlay().BannerVisible());
        EXPECT_FALSE(ads->IsRewardedVideoAvailable());
    }
}

TEST_F(AdsManagerTest, WithNoSceneListTheCapStartsCountingAtTheFirstSceneLoad) {
    Install();
    AdsManager* ads = Create([](AdsManager& a) { a.timeBetweenIntBanner = 5.0f; });
    Seconds(0.1);
    // The first may come at once.
    ads->ShowInterstitialBanner();
    ASSERT_EQ(network->Overlay().ShowingFormat(), engine::AdFormat::INTERSTITIAL);
    Seconds(1.1);
    CloseAd();
    // Twice the five-second cap, so a cap counted from the first interstitial would have run out
    // by now.
    Seconds(10.0);
    ads->ShowInterstitialBanner();
    EXPECT_FALSE(network->Overlay().IsShowing()) << "no scene has loaded: the cap has not started";
    world.sceneLoaded.Raise("Game");
    // The two waits straddle the cap: 4.8 seconds after the scene load is too early, and 0.3 more
    // makes 5.1.
    Seconds(4.8);
    ads->ShowInterstitialBanner();
    EXPECT_FALSE(network->Overlay().IsShowing());
    Seconds(0.3);
    ads->ShowInterstitialBanner();
    EXPECT_EQ(network->Overlay().ShowingFormat(), engine::AdFormat::INTERSTITIAL);
    EXPECT_EQ(AdEvents("interstitial", "show").size(), 2u);
}

// A rewarded video counts as an ad shown, watched to its end or left early: an interstitial does
// not follow it within the cap.
TEST_F(AdsManagerTest, ARewardedVideoWatchedOrLeftRestartsTheInterstitialCap) {
    Install();
    AdsManager* ads = Create([](AdsManager& a) { a.timeBetweenIntBanner = 5.0f; });
    world.sceneLoaded.Raise("Game");
    Seconds(5.2);  // the cap since the scene load has run out
    for (const double watched : {2.2, 0.5}) {
        SCOPED_TRACE(watched);
        const size_t shown = AdEvents("interstitial", "show").size();
        AdMob::ShowRewardedVideo([] {});
        ASSERT_EQ(network->Overlay().ShowingFormat(), engine::AdFormat::REWARDED);
        Seconds(watched);
        CloseAd();
        Seconds(0.1);
        ads->ShowInterstitialBanner();
        EXPECT_FALSE(network->Overlay().IsShowing()) << "an interstitial straight after the video";
        // With the 0.1 seconds above, this is 4.7 since the video closed, still inside the
        // five-second cap; the next 0.4 makes 5.1 and lets the interstitial through.
        Seconds(4.6);
        ads->ShowInterstitialBanner();
        EXPECT_FALSE(network->Overlay().IsShowing());
        Seconds(0.4);
        ads->ShowInterstitialBanner();
        EXPECT_EQ(network->Overlay().ShowingFormat(), engine::AdFormat::INTERSTITIAL);
        EXPECT_EQ(AdEvents("interstitial", "show").size(), shown + 1);
        Seconds(1.1);
        CloseAd();
        // Runs out the cap started by this interstitial, so that a refusal in the next round can
        // come from the video alone.
        Seconds(5.2);
    }
}

TEST_F(AdsManagerTest, AfterDisableAdsInterstitialsStopAndRewardedVideosGoOn) {
    Install();
    AdsManager* ads = Create();
    Seconds(0.1);
    // The banner has to be up first, or its absence after DisableAds would prove nothing.
    ASSERT_TRUE(network->Overlay().BannerVisible());
    ads->DisableAds();
    Seconds(0.1);
    EXPECT_FALSE(network->Overlay().BannerVisible());
    EXPECT_EQ(ads->GetBannerSize(), glm::vec2(0.0f));
    ads->ShowInterstitialBanner();
    ads->ShowInterstitial();
    Seconds(0.1);
    EXPECT_FALSE(network->Overlay().IsShowing());
    int granted = 0;
    AdMob::ShowRewardedVideo([&] { ++granted; });
    ASSERT_EQ(network->Overlay().ShowingFormat(), engine::AdFormat::REWARDED);
    Seconds(2.2);
    CloseAd();
    Seconds(0.1);
    EXPECT_EQ(granted, 1);
}

TEST_F(AdsManagerTest, ASecondFacadeThatOutlivesScenesGoesAndCallsReachTheFirst) {
    Install();
    AdsManager* first = Create([](AdsManager& a) { a.dntDestroyOnLoad = true; });
    Create([](AdsManager& a) { a.dntDestroyOnLoad = true; });
    Seconds(0.1);
    EXPECT_EQ(AdMob::Instance(), first);
    EXPECT_EQ(world.FindObjectsOfType<AdsManager>(), std::vector<AdsManager*>{first});
    // A single create event shows that the second façade made no rewarded ad of its own before it
    // went.
    EXPECT_EQ(AdEvents("rewarded", "create").size(), 1u);
    AdMob::ShowRewardedVideo([] {});
    EXPECT_EQ(network->Overlay().ShowingFormat(), engine::AdFormat::REWARDED);
}

TEST_F(AdsManagerTest, TestingRequestsUseSampleUnitsTestDevicesAndTheContentRating) {
    Install();
    Create([](AdsManager& a) {
        a.isTesting = true;
        a.testDeviceID = "0123456789ABCDEF0123456789ABCDEF";
        a.adsContentRating = AdMob::AdsRating::PG;
        // This configured unit must not reach the request, which is expected to carry the sample
        // unit instead.
        a.normalBannerID = "real-banner";
    });
    Seconds(0.1);
    const auto loads = AdEvents("banner", "load");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0]["unit"], AdMob::kTestBannerId);
    EXPECT_EQ(loads[0]["testDevices"], (nlohmann::json{"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"}));
    EXPECT_EQ(loads[0]["extras"]["max_ad_content_rating"], "PG");
    EXPECT_EQ(AdEvents("rewarded", "load").at(0)["unit"], AdMob::kTestRewardedId);
    EXPECT_EQ(AdEvents("interstitial", "load").at(0)["unit"], AdMob::kTestInterstitialId);
}

// The wide banner only where the window has room for it; a landscape phone (640 units across)
// gets the standard one, and no banner is ever wider than the window.
TEST(AdsManagerBanner, TheWideBannerOnlyWhereItFits) {
    // The expected pixels are 1.5, 2 and 3 times banners of 320x50, 320x50 and 728x90. At twice, a
    // 1280 pixel window is 640 units across, too narrow for 728; at three times, 2560 pixels is
    // about 853 units, which has room.
    const struct {
        glm::vec2 window;
        glm::vec2 pixels;
    } cases[] = {{{540, 960}, {480, 75}}, {{1280, 720}, {640, 100}}, {{2560, 1080}, {2184, 270}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.x);
        AdsWorld w;
        w.Install();
        // Replaces the size set by Install, and comes before Create so that the façade picks its
        // banner for this window.
        engine::UiSystem::Of(w.world)->SetWindowSize(c.window);
        AdsManager* ads = w.Create();
        w.Seconds(0.1);
        EXPECT_EQ(ads->GetBannerSize(), c.pixels);
        EXPECT_LE(ads->GetBannerSize().x, c.window.x);
    }
}

}  // namespace
