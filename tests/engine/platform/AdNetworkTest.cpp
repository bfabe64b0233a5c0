/*
 * Ticks a World by hand in fixed steps and watches what an AdNetwork installed in it does to
 * rewarded videos, interstitials and banners. An ad is built on the network, given its event
 * handlers and asked to load; its answer, the overlay page or the banner strip then appears in
 * later ticks, so nearly every check follows a stretch of simulated time. The lengths of those
 * stretches are chosen against the settings from Quick(), so the two must change together. The
 * last two tests need no world: they check how a request is collected and which picture names are
 * accepted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/AdRequestBuilder.h"
#include "engine/platform/BannerView.h"
#include "engine/platform/InterstitialAd.h"
#include "engine/platform/RewardedAd.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

AdNetworkSettings Quick() {
    AdNetworkSettings s;
    s.loadSecondsMin = 0.5f;
    s.loadSecondsMax = 1.0f;
    s.fillPercent = 50;
    s.rewardedSeconds = 2.0f;
    s.interstitialCloseSeconds = 1.0f;
    return s;
}

// The tests declare their ads after this object, so the ads are destroyed first, while the world
// and its network are still there.
struct NetworkWorld {
    explicit NetworkWorld(AdFillMode mode = AdFillMode::NETWORK, uint64_t seed = 5,
                          AdNetworkSettings settings = Quick()) {
        // The UI system is in place and has a window size before the network is installed. Tests
        // that need another shape set it again afterwards, so the overlay has to follow a later
        // change.
        UiSystem::Install(world)->SetWindowSize({540.0f, 960.0f});
        network = AdNetwork::Install(world, settings, mode, seed);
    }
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest whole frame. 0.1 s is 6 frames, but the division may
        // come out just under 6 and plain truncation would then run 5.
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) {
            world.Tick(kFrame);
        }
    }
    World world;
    AdNetwork* network = nullptr;
};

// Loads one rewarded video after another and writes down which filled.
std::vector<bool> FillSequence(uint64_t seed, int loads) {
    NetworkWorld w(AdFillMode::NETWORK, seed);
    std::vector<bool> fills;
    for (int i = 0; i < loads; ++i) {
        RewardedAd ad(*w.network, "unit");
        std::optional<bool> filled;
        ad.OnAdLoaded.Subscribe([&] { filled = true; });
        ad.OnAdFailedToLoad.Subscribe([&](const std::string&) { filled = false; });
        ad.LoadAd(AdRequest{});
        // At most 120 frames, or 2 s, which is past the longest load of 1 s; the loop ends as soon
        // as either handler has set the result.
        for (int f = 0; f < 120 && !filled; ++f) {
            w.world.Tick(kFrame);
        }
        // A load without any answer counts as not filled, so the result has one entry per load and
        // two runs can be compared place by place.
        fills.push_back(filled.value_or(false));
    }
    return fills;
}

// The first half pins down when an answer may come, the second that the outcomes depend on the
// seed alone.
TEST(AdNetwork, LoadsAnswerLaterOnTheMainLoopAndASeedRepeatsTheirOutcomes) {
    NetworkWorld w;
    RewardedAd ad(*w.network, "unit");
    int answers = 0;
    ad.OnAdLoaded.Subscribe([&] { ++answers; });
    ad.OnAdFailedToLoad.Subscribe([&](const std::string&) { ++answers; });
    ad.LoadAd(AdRequest{});
    EXPECT_EQ(answers, 0);  // never inside the request
    // 24 frames, still short of the 0.5 s minimum.
    w.Seconds(0.4);
    EXPECT_EQ(answers, 0);  // not before the shortest latency
    // Now 1.1 s have passed in total, beyond the 1.0 s maximum. Exactly one of the two handlers
    // must have fired, and it does not matter which.
    w.Seconds(0.7);
    EXPECT_EQ(answers, 1);

    // Every call builds a new world, so nothing but the seed can carry the order of outcomes over.
    // Because the seed is fixed, the check that both outcomes occur does not depend on luck from
    // run to run.
    const std::vector<bool> first = FillSequence(77, 16);
    EXPECT_EQ(FillSequence(77, 16), first);
    // At a 50 % fill both outcomes show up in sixteen loads.
    EXPECT_NE(std::count(first.begin(), first.end(), true), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), false), 0);
}

// The settings still ask for a 50 % fill, so the mode has to override them. Eight loads in a row
// make it unlikely that a mode which was ignored would pass by chance: 1 in 256.
TEST(AdNetwork, TheFillModeForcesOrRefusesEveryLoad) {
    struct Case {
        AdFillMode mode;
        bool filled;
    };
    for (const Case c : {Case{AdFillMode::ALWAYS, true}, Case{AdFillMode::NEVER, false}}) {
        NetworkWorld w(c.mode);
        for (int i = 0; i < 8; ++i) {
            InterstitialAd ad(*w.network, "unit");
            std::optional<std::string> failure;
            bool loaded = false;
            ad.OnAdLoaded.Subscribe([&] { loaded = true; });
            ad.OnAdFailedToLoad.Subscribe([&](const std::string& message) { failure = message; });
            ad.LoadAd(AdRequest{});
            // Longer than the slowest load, so a refusal has arrived as well as a fill. After it
            // exactly one of loaded and failure is set.
            w.Seconds(1.1);
            EXPECT_EQ(loaded, c.filled);
            EXPECT_EQ(ad.IsLoaded(), c.filled);
            EXPECT_EQ(failure.has_value(), !c.filled);
            if (failure) {
                EXPECT_EQ(*failure, "No fill");
            }
        }
    }
}

// Plays the same video twice, once past its 2 s and once left halfway, and compares the whole list
// of events. That catches a missing reward as well as one given twice or after the close.
TEST(AdNetwork, ARewardedVideoEarnsOnlyWhenItRunsToItsEnd) {
    for (const bool watched : {true, false}) {
        NetworkWorld w(AdFillMode::ALWAYS);
        RewardedAd ad(*w.network, "unit");
        std::vector<std::string> events;
        ad.OnAdOpening.Subscribe([&] { events.push_back("opening"); });
        ad.OnUserEarnedReward.Subscribe([&](double, const std::string&) { events.push_back("earned"); });
        ad.OnAdClosed.Subscribe([&] { events.push_back("closed"); });
        ad.LoadAd(AdRequest{});
        // Six frames are enough here although Quick() sets at least 0.5 s: in ALWAYS mode the
        // answer does not wait for the load time.
        w.Seconds(0.1);
        ASSERT_TRUE(ad.IsLoaded());
        ad.Show();
        EXPECT_FALSE(ad.IsLoaded());  // one show per load
        ASSERT_TRUE(w.network->Overlay().IsShowing());
        // The pointer is used again after the ad has closed, so the overlay must switch its page
        // off and keep the object rather than destroy it.
        GameObject* page = w.network->Overlay().FullScreenRoot();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->ActiveInHierarchy());
        // 2.2 s is past the 2 s video and 1.0 s is half of it. The close request that follows is
        // the same in both runs, so the time watched alone decides about the reward.
        w.Seconds(watched ? 2.2 : 1.0);
        w.network->Overlay().RequestClose();
        w.Seconds(0.1);
        EXPECT_FALSE(w.network->Overlay().IsShowing());
        EXPECT_FALSE(page->ActiveInHierarchy());
        const std::vector<std::string> expected =
            watched ? std::vector<std::string>{"opening", "earned", "closed"}
                    : std::vector<std::string>{"opening", "closed"};
        EXPECT_EQ(events, expected) << (watched ? "watched" : "left early");
    }
}

// On every window shape the full-screen ad's parts stay whole inside the window and apart:
// the badge and close button in the top corners, the column of title, kind, picture, progress,
// countdown and note under them in that order.
TEST(AdNetwork, TheFullScreenAdKeepsItsPartsApartOnEveryWindowShape) {
    for (const glm::vec2 window : {glm::vec2(540, 960), glm::vec2(450, 1050), glm::vec2(1280, 720),
                                   glm::vec2(960, 540), glm::vec2(2560, 1080)}) {
        SCOPED_TRACE(::testing::Message() << window.x << "x" << window.y);
        NetworkWorld w(AdFillMode::ALWAYS);
        // The network was installed at 540x960, so the page has to be laid out for a window that
        // changed before the ad was shown.
        UiSystem::Of(w.world)->SetWindowSize(window);
        RewardedAd ad(*w.network, "unit");
        ad.LoadAd(AdRequest{});
        w.Seconds(0.1);
        ASSERT_TRUE(ad.IsLoaded());
        ad.Show();
        w.Seconds(0.2);
        GameObject* page = w.network->Overlay().FullScreenRoot();
        ASSERT_NE(page, nullptr);
        std::vector<std::pair<std::string, UiRect>> parts;
        // The order of this list matters. The first two entries sit in the corners; from index 2
        // on it is the column from top to bottom, which the last loop relies on when it starts at
        // 3 and compares each part with the one before.
        for (const char* path : {"Badge", AdOverlay::kCloseButtonName, "Body/Title", "Body/Kind",
                                 "Body/Picture", "Body/Progress", "Body/Countdown", "Body/Note"}) {
            const GameObject* part = page->FindPath(path);
            ASSERT_NE(part, nullptr) << path;
            parts.emplace_back(path, part->GetComponent<RectTransform>()->ScreenRect());
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            const UiRect& a = parts[i].second;
            // Half a pixel of slack on every side allows for rounding in the layout.
            EXPECT_GE(a.min.x, -0.5f) << parts[i].first;
            EXPECT_LE(a.Max().x, window.x + 0.5f) << parts[i].first;
            EXPECT_GE(a.min.y, -0.5f) << parts[i].first;
            EXPECT_LE(a.Max().y, window.y + 0.5f) << parts[i].first;
            for (size_t j = i + 1; j < parts.size(); ++j) {
                const UiRect& b = parts[j].second;
                // The size of the shared area, negative on an axis where the two are apart. Parts
                // spanning 0 to 100 and 100 to 200 give 0 there, so touching edges pass; two parts
                // collide only when both axes exceed half a pixel.
                const glm::vec2 overlap = glm::min(a.Max(), b.Max()) - glm::max(a.min, b.min);
                EXPECT_FALSE(overlap.x > 0.5f && overlap.y > 0.5f)
                    << parts[i].first << " covers " << parts[j].first;
            }
        }
        // The column reads from the top down.
        for (size_t i = 3; i < parts.size(); ++i) {
            // Screen y grows upwards, so a part further down the column has the smaller value.
            EXPECT_LT(parts[i].second.Center().y, parts[i - 1].second.Center().y) << parts[i].first;
        }
    }
}

// Quick() lets an interstitial be closed after 1 s. The waits below add up to 0.3 s for the early
// attempt and 1.1 s for the late one.
TEST(AdNetwork, AnInterstitialClosesOnlyAfterItsWaitAndOneAdShowsAtATime) {
    NetworkWorld w(AdFillMode::ALWAYS);
    InterstitialAd ad(*w.network, "unit");
    RewardedAd video(*w.network, "video");
    int closed = 0;
    std::optional<std::string> refused;
    ad.OnAdClosed.Subscribe([&] { ++closed; });
    video.OnAdFailedToShow.Subscribe([&](const std::string& message) { refused = message; });
    ad.LoadAd(AdRequest{});
    video.LoadAd(AdRequest{});
    w.Seconds(0.1);
    ad.Show();
    // Both ads are loaded, so the one reason to refuse the video is that the interstitial already
    // has the screen. The refusal arrives through the video's own event.
    video.Show();
    w.Seconds(0.1);
    EXPECT_TRUE(refused.has_value());
    GameObject* close = w.network->Overlay().FullScreenRoot()->FindChild(AdOverlay::kCloseButtonName);
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->ActiveInHierarchy());
    // A request during the wait is dropped, not remembered: at 1.1 s the close button is found
    // active, which it would not be if the page had closed by itself when the wait ended.
    w.network->Overlay().RequestClose();
    w.Seconds(0.2);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(w.network->Overlay().Describe(w.network->Now()), "interstitial 1");
    w.Seconds(0.8);
    EXPECT_TRUE(close->ActiveInHierarchy());
    w.network->Overlay().RequestClose();
    w.Seconds(0.1);
    EXPECT_EQ(closed, 1);
}

// Follows one banner per window through load, hide, show and destroy, checking the reported pixel
// size against the rectangle that the layout really gives the strip.
TEST(AdNetwork, TheBannerIsAStripAtTheBottomSizedInPixels) {
    struct Case {
        glm::vec2 window;
        BannerView::EnSize size;
        glm::vec2 pixels;
    };
    // The sizes fit a scale of the window's shorter side divided by 360. For 540 that is 1.5, so
    // 320x50 becomes 480x75. A 728x90 leaderboard at 1080 would be 2184 wide: it fits in 2560, but
    // in 1920 it shrinks to the full width and 90 * 1920 / 728 = 237.4 gives 237.
    for (const Case c : {Case{{540, 960}, BannerView::EnSize::BANNER, {480, 75}},
                         Case{{1080, 1920}, BannerView::EnSize::BANNER, {960, 150}},
                         // Never wider than the window: made smaller, keeping its shape.
                         Case{{1920, 1080}, BannerView::EnSize::LEADERBOARD, {1920, 237}},
                         Case{{1280, 720}, BannerView::EnSize::LEADERBOARD, {1280, 158}},
                         Case{{2560, 1080}, BannerView::EnSize::LEADERBOARD, {2184, 270}}}) {
        NetworkWorld w(AdFillMode::ALWAYS);
        UiSystem::Of(w.world)->SetWindowSize(c.window);
        BannerView banner(*w.network, "unit", c.size, BannerView::EnPosition::BOTTOM);
        banner.LoadAd(AdRequest{});
        // Asking for the banner does not show it within the call. It appears in a later tick, and
        // without a call to Show.
        EXPECT_FALSE(w.network->Overlay().BannerVisible());
        w.Seconds(0.1);
        EXPECT_TRUE(w.network->Overlay().BannerVisible());
        EXPECT_EQ(banner.GetWidthInPixels(), c.pixels.x);
        EXPECT_EQ(banner.GetHeightInPixels(), c.pixels.y);
        const GameObject* strip = w.network->Overlay().BannerRoot()->FindChild("Strip");
        const UiRect rect = strip->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_NEAR(rect.size.x, c.pixels.x, 0.5f);
        EXPECT_NEAR(rect.size.y, c.pixels.y, 0.5f);
        EXPECT_NEAR(rect.Center().x, c.window.x / 2, 0.5f);
        EXPECT_NEAR(rect.min.y, 0.0f, 0.5f);  // on the bottom edge (window pixels count up)
        // A tap on it stays with it: what lies under the banner does not answer.
        const GameObject* hit = UiSystem::Of(w.world)->Raycast(rect.Center());
        // The ray may hit the strip itself or a direct child lying on it, such as its label. Both
        // count as the banner taking the tap.
        EXPECT_TRUE(hit && (hit == strip || hit->Parent() == strip));
        banner.Hide();
        w.Seconds(0.05);
        EXPECT_FALSE(w.network->Overlay().BannerVisible());
        // Both calls come before the next tick, so the destroyed banner must stay away even though
        // it was just asked to show.
        banner.Show();
        banner.Destroy();
        w.Seconds(0.05);
        EXPECT_FALSE(w.network->Overlay().BannerVisible());
    }
}

// The strip's label names its sizes; it is written only when they change, so it must follow the
// window from one frame to the next, and come back on a banner shown again.
TEST(AdNetwork, TheBannerLabelFollowsTheWindow) {
    NetworkWorld w(AdFillMode::ALWAYS);
    UiSystem* ui = UiSystem::Of(w.world);
    ui->SetWindowSize({540, 960});
    BannerView banner(*w.network, "unit", BannerView::EnSize::BANNER, BannerView::EnPosition::BOTTOM);
    banner.LoadAd(AdRequest{});
    w.Seconds(0.1);
    // Looks the label up again at each call, so the text compared is the current one and not a
    // copy from an earlier frame.
    const auto label = [&] {
        return w.network->Overlay()
            .BannerRoot()
            ->FindChild("Strip")
            ->FindChild("Label")
            ->GetComponent<Text>()
            ->text;
    };
    // The two escaped bytes are a middle dot in UTF-8. The space after them also ends the second
    // hex escape, which would otherwise swallow any hex digit that followed.
    EXPECT_EQ(label(), "Test banner 320x50 \xC2\xB7 480x75 px");
    ui->SetWindowSize({1080, 1920});
    w.Seconds(0.05);
    EXPECT_EQ(label(), "Test banner 320x50 \xC2\xB7 960x150 px");
    banner.Hide();
    w.Seconds(0.05);
    // The size changes while the banner is hidden. If the label were not compared with the window
    // again on showing, it would still read 960x150.
    ui->SetWindowSize({540, 960});
    banner.Show();
    w.Seconds(0.05);
    EXPECT_EQ(label(), "Test banner 320x50 \xC2\xB7 480x75 px");
}

// The ad asks for a load and is destroyed at the end of the inner block, before any tick could
// deliver the answer. The counter lives outside that block, so a late call would be counted.
TEST(AdNetwork, AnAdGoneBeforeItsAnswerHearsNothing) {
    NetworkWorld w(AdFillMode::ALWAYS);
    int answers = 0;
    {
        auto ad = std::make_unique<RewardedAd>(*w.network, "unit");
        ad->OnAdLoaded.Subscribe([&] { ++answers; });
        ad->LoadAd(AdRequest{});
    }
    // Twice the time in which other tests see an ALWAYS load answered.
    w.Seconds(0.2);
    EXPECT_EQ(answers, 0);
}

// A repeated device is kept once and the order of first mention stays, while a repeated extra key
// takes its latest value.
TEST(AdRequestBuilder, CollectsTestDevicesOnceAndExtrasByKey) {
    const AdRequest request = AdRequestBuilder()
                                  .AddTestDevice("SIMULATOR")
                                  .AddTestDevice("SIMULATOR")
                                  .AddTestDevice("0123456789ABCDEF0123456789ABCDEF")
                                  .AddExtra("max_ad_content_rating", "G")
                                  .AddExtra("max_ad_content_rating", "PG")
                                  .Build();
    EXPECT_EQ(request.testDevices,
              (std::vector<std::string>{"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"}));
    EXPECT_EQ(request.extras.at("max_ad_content_rating"), "PG");
}

TEST(ScreenCapture, KeepsEveryPictureInsideItsFolder) {
    ScreenCapture capture("/data/towerball");
    struct Case {
        const char* name;
        bool accepted;
    };
    // A name has to be a plain file name: separators of either kind, a parent folder and an empty
    // name are turned down. The accepted name comes first for a reason: if Take did not use up its
    // request, the refused names after it would still produce a shot.
    for (const Case c :
         {Case{"screenshot123.png", true}, Case{"../escape.png", false}, Case{"/tmp/x.png", false},
          Case{"a/b.png", false}, Case{"..", false}, Case{"", false}, Case{"a\\b.png", false}}) {
        EXPECT_EQ(capture.Ask(c.name, 1), c.accepted) << c.name;
        const auto shot = capture.Take();
        EXPECT_EQ(shot.has_value(), c.accepted) << c.name;
        if (shot) {
            // Joining is why absolute names must be refused: with std::filesystem, an absolute
            // right-hand side replaces the folder altogether.
            EXPECT_EQ(shot->path, std::filesystem::path("/data/towerball") / c.name);
        }
    }
}

}  // namespace
