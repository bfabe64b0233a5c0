/*
 * Loads banner, interstitial and rewarded ads from the platform's ad network, decides when they
 * may appear and passes the results on to listeners. The listeners and the current instance live
 * in a state shared per world, so static calls work without a reference to the component. Awake
 * settles which instance serves, Start initializes the network and requests the enabled kinds, and
 * scene loads then show or hide ads by scene index. Update runs the timer that spaces
 * interstitials. Work that replaces or frees an ad after one of its events waits for the end of
 * the frame or a timer, so an ad is not destroyed inside its own callback.
 */
#include "game/services/AdMob.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/AdRequestBuilder.h"
#include "engine/platform/BannerView.h"
#include "engine/platform/InterstitialAd.h"
#include "engine/platform/RewardedAd.h"
#include "game/match/GameManager.h"
#include "game/ui/UIManager.h"

AdMob::AdMob() = default;
AdMob::~AdMob() = default;

// Made on first use and owned by the world's services, so listeners can subscribe before an AdMob
// object wakes. It is null only when there is no current world.
AdMob::Shared* AdMob::SharedState() {
    engine::World* world = engine::World::Current();
    if (!world) {
        return nullptr;
    }
    Shared* shared = world->services.Get<Shared>();
    return shared ? shared : world->services.Set(std::make_unique<Shared>());
}

AdMob* AdMob::Instance() {
    Shared* shared = SharedState();
    return shared ? shared->instance.Get() : nullptr;
}

void AdMob::ShowRewardedVideo(std::function<void()> callback) {
    if (AdMob* instance = Instance()) {
        instance->ShowRewardedVideoLocal(std::move(callback));
    }
}

// Drops every listener waiting for the next rewarded video without calling it. Listeners on
// OnRewardedVideoShown_DontClear are not touched.
void AdMob::Clear_OnRewardedVideoShown() {
    if (Shared* shared = SharedState()) {
        shared->OnRewardedVideoShown.Clear();
    }
}

size_t AdMob::GetDelegates() {
    Shared* shared = SharedState();
    return shared ? shared->OnRewardedVideoShown.ListenerCount() : 0;
}

void AdMob::ShowRewardedVideoLocal(std::function<void()> /*callback*/) {}

engine::AdNetwork* AdMob::Network() const {
    return engine::AdNetwork::Of(GetWorld());
}

void AdMob::Log(std::string_view line) const {
    if (useLogging) {
        spdlog::info("{}", line);
    }
}

// The action is taken by value so that it lives in the coroutine across the wait; a reference
// could dangle by the time it runs. Whatever the action captures must still last until then.
engine::Routine AdMob::AtEndOfFrame(std::function<void()> action) {
    co_await engine::Wait::EndOfFrame();
    action();
}

void AdMob::Awake() {
    Shared* shared = SharedState();
    if (dntDestroyOnLoad) {
        GetWorld().DontDestroyOnLoad(&GetGameObject());
        // An instance already being destroyed does not count as the first, so a new one can take
        // its place. Without dntDestroyOnLoad this check is skipped and the latest object to wake
        // becomes the instance.
        if (AdMob* first = shared->instance.Get(); first && first != this && !first->IsDestroying()) {
            // One façade per run: the first keeps serving, this one goes.
            duplicate = true;
            GetWorld().Destroy(&GetGameObject());
            return;
        }
    }
    shared->instance.Reset(this);
}

void AdMob::OnEnable() {
    // A sceneListener of 0 means not subscribed, so enabling twice does not handle each scene load
    // twice.
    if (!duplicate && sceneListener == 0) {
        sceneListener = GetWorld().sceneLoaded.Subscribe([this](const std::string&) { OnSceneLoaded(); });
    }
}

void AdMob::OnDisable() {
    if (sceneListener != 0) {
        GetWorld().sceneLoaded.Unsubscribe(sceneListener);
        sceneListener = 0;
    }
}

void AdMob::OnDestroy() {
    OnDisable();
    // Only the registered instance clears the entry; a duplicate going away must leave the first
    // one in place.
    if (Shared* shared = SharedState(); shared && shared->instance.Get() == this) {
        shared->instance.Reset();
    }
}

void AdMob::Start() {
    if (duplicate) {
        return;
    }
    engine::AdNetwork* network = Network();
    if (!network) {
        Log("No ad network: ads stay off");
        return;
    }
    // The requests below do not wait for the initialized callback, which only logs.
    network->Initialize(appID, [this] { Log("Ads initialized"); });
    if (useNormalBanner && !adsDisabled) {
        RequestBanner();
    }
    if (useInterstitialBanner && !adsDisabled) {
        RequestInterstitial();
    }
    // Rewarded videos do not depend on adsDisabled, unlike the two kinds above.
    if (useRewardBasedVideo) {
        CreateAndLoadRewardedAd();
    }
}

void AdMob::Update() {
    // The timer runs only while an interstitial is blocked and startShowIntBanner has been set. It
    // uses unscaled time, so slowing or pausing the game clock does not hold it back. With
    // timeBetweenIntBanner at 60, the block lifts after 60 real seconds and the timer returns to 0
    // for the next round.
    if (!intBannerCanShow && startShowIntBanner) {
        interstitialTimer += GetWorld().time.unscaledDeltaTime;
        if (interstitialTimer >= timeBetweenIntBanner) {
            intBannerCanShow = true;
            interstitialTimer = 0.0f;
        }
    }
}

void AdMob::OnSceneLoaded() {
    const int index = GetWorld().ActiveSceneIndex();
    if (useInterstitialBanner && interstitial) {
        // An empty list only lets the timer start; showing is then left to callers of
        // ShowInterstitialBanner. With a list, a matching scene also tries to show one at once,
        // subject to that method's checks.
        if (scenesToShowIntBanner.empty()) {
            startShowIntBanner = true;
        } else {
            for (const int listed : scenesToShowIntBanner) {
                if (listed == index) {
                    startShowIntBanner = true;
                    ShowInterstitialBanner();
                }
            }
        }
    }
    // An empty list means the banner is not tied to scenes, so it is left as it is.
    if (useNormalBanner && bannerView && !scenesToShowNormalBanner.empty()) {
        sceneInNormalBannerArray = false;
        for (const int listed : scenesToShowNormalBanner) {
            if (listed == index) {
                ShowNormalBanner();
                sceneInNormalBannerArray = true;
            }
        }
        if (!sceneInNormalBannerArray) {
            HideNormalBanner();
        }
    }
}

engine::AdRequest AdMob::CreateAdRequest() const {
    engine::AdRequestBuilder builder;
    if (isTesting) {
        builder.AddTestDevice(kSimulatorDevice);
        if (!testDeviceID.empty()) {
            builder.AddTestDevice(testDeviceID);
        }
    }
    // The rating travels as the enumerator's own name, so renaming an AdsRating value changes what
    // the network receives.
    if (adsContentRating != AdsRating::NotRated) {
        builder.AddExtra("max_ad_content_rating", std::string(engine::EnumToName(adsContentRating)));
    }
    return builder.Build();
}

// Rotation is fixed at 0, so the window's shape alone decides. A 1920x1080 window gives LANDSCAPE,
// while a square one gives PORTRAIT because the comparison is strict. Without a network the
// assumed 1080x1920 also gives PORTRAIT.
int AdMob::GetDeviceDefaultOrientation() const {
    // A desktop window has no rotation: its natural orientation is the one its size shows.
    const engine::AdNetwork* network = Network();
    const glm::vec2 window = network ? network->WindowSize() : glm::vec2(1080.0f, 1920.0f);
    const int rotation = ROTATION_0;
    const int orientation = window.x > window.y ? ORIENTATION_LANDSCAPE : ORIENTATION_PORTRAIT;
    const bool upright = rotation == ROTATION_0 || rotation == ROTATION_180;
    if ((upright && orientation == ORIENTATION_LANDSCAPE) ||
        (!upright && orientation == ORIENTATION_PORTRAIT)) {
        return LANDSCAPE;
    }
    return PORTRAIT;
}

void AdMob::RequestBanner() {
    engine::AdNetwork* network = Network();
    if (!network) {
        return;
    }
    const std::string unit = isTesting ? kTestBannerId : normalBannerID;
    // A retry comes through here again, so the earlier view is taken down before its replacement
    // is made.
    if (bannerView) {
        bannerView->Destroy();
    }
    // The wide banner where the window is wide enough for it (a landscape tablet), the standard one
    // on a landscape phone, which is far narrower than 728 units.
    const float unitsAcross = network->WindowSize().x / std::max(network->Density(), 1e-6f);
    // Width is compared in density-independent units. With a 728-unit leaderboard, 1920 pixels at
    // density 2 are 960 units and get the wide banner, while at density 3 they are 640 and get the
    // standard one. The lower bound on density avoids a division by zero.
    const bool wide =
        GetDeviceDefaultOrientation() == LANDSCAPE && unitsAcross >= network->Settings().leaderboardSize.x;
    const auto size = wide ? engine::BannerView::EnSize::LEADERBOARD : engine::BannerView::EnSize::BANNER;
    bannerView =
        std::make_unique<engine::BannerView>(*network, unit, size, engine::BannerView::EnPosition::BOTTOM);
    bannerView->OnAdLoaded.Subscribe([this] {
        Log("HandleAdLoaded event received.");
        // Checked on arrival because ads may have been turned off while the request was under way.
        // The init event is raised either way, so whoever waits for it can go on.
        if (adsDisabled) {
            bannerView->Hide();
        } else {
            bannerView->Show();
        }
        if (Shared* shared = SharedState()) {
            shared->OnAdsInitEvent.Raise();
        }
    });
    bannerView->OnAdFailedToLoad.Subscribe([this](const std::string& message) {
        Log("HandleFailedToReceiveAd event received with message: " + message);
        bannerView->Hide();
        if (reloadBannersIfNotLoaded && !adsDisabled) {
            // The new request comes from a timer because RequestBanner destroys this view, which
            // is still raising its event. If the retry fails too, its handler schedules another.
            Invoke(
                bannersCheckTime,
                [this] {
                    Log("Try To Load Normal Banner...");
                    RequestBanner();
                },
                true);
        }
        if (Shared* shared = SharedState()) {
            // "No fill" means the network answered but had no ad to give, so it raises the init
            // event as well as the failure event.
            if (message == "No fill") {
                shared->OnAdsInitEvent.Raise();
            }
            shared->OnAdsNotInitEvent.Raise();
        }
    });
    bannerView->OnAdOpening.Subscribe([this] { Log("HandleAdOpened event received"); });
    bannerView->OnAdClosed.Subscribe([this] { Log("HandleAdClosed event received"); });
    bannerView->OnAdLeftApplication.Subscribe([this] { Log("HandleAdLeftApplication event received"); });
    bannerView->LoadAd(CreateAdRequest());
}

void AdMob::RequestInterstitial() {
    engine::AdNetwork* network = Network();
    if (!network) {
        return;
    }
    const std::string unit = isTesting ? kTestInterstitialId : interstitialBannerID;
    if (interstitial) {
        interstitial->Destroy();
    }
    interstitial = std::make_unique<engine::InterstitialAd>(*network, unit);
    interstitial->OnAdLoaded.Subscribe([this] { Log("HandleInterstitialLoaded event received."); });
    // A failed load is only logged here. The next ShowInterstitialBanner that passes its checks
    // and finds nothing loaded may ask again.
    interstitial->OnAdFailedToLoad.Subscribe([this](const std::string& message) {
        Log("HandleInterstitialFailedToLoad event received with message: " + message);
    });
    interstitial->OnAdOpening.Subscribe([this] { Log("HandleInterstitialOpened event received"); });
    interstitial->OnAdClosed.Subscribe([this] {
        // The next one preloads; the ad being closed is replaced once its own event is over.
        StartRoutine(AtEndOfFrame([this] { RequestInterstitial(); }));
        Log("HandleInterstitialClosed event received");
    });
    interstitial->OnAdLeftApplication.Subscribe(
        [this] { Log("HandleInterstitialLeftApplication event received"); });
    interstitial->LoadAd(CreateAdRequest());
}

void AdMob::CreateAndLoadRewardedAd() {
    engine::AdNetwork* network = Network();
    if (!network) {
        return;
    }
    const std::string unit = isTesting ? kTestRewardedId : admobVideoID;
    // Assigning destroys the previous ad, so this must not be called directly from one of that
    // ad's events. The close handler defers it to the end of the frame and the failure handler
    // uses a timer.
    rewardedAd = std::make_unique<engine::RewardedAd>(*network, unit);
    rewardedAd->OnAdLoaded.Subscribe([this] {
        Log("HandleRewardedAdLoaded event received");
        RewardedMayHaveChanged();
    });
    rewardedAd->OnAdFailedToLoad.Subscribe([this](const std::string& message) {
        Log("HandleRewardedAdFailedToLoad event received with message: " + message);
        RewardedMayHaveChanged();
        if (reloadBannersIfNotLoaded && !adsDisabled) {
            // Waits 5 longer than the banner retry, so the two do not ask again together after
            // failing at the same moment.
            Invoke(
                bannersCheckTime + 5.0f, [this] { CreateAndLoadRewardedAd(); }, true);
        }
    });
    rewardedAd->OnAdOpening.Subscribe([this] {
        Log("HandleRewardedAdOpening event received");
        RewardedMayHaveChanged();
    });
    rewardedAd->OnAdFailedToShow.Subscribe([this](const std::string& message) {
        Log("HandleRewardedAdFailedToShow event received with message: " + message);
        RewardedMayHaveChanged();
        ReportVideoNotShown();
    });
    rewardedAd->OnUserEarnedReward.Subscribe([this](double amount, const std::string& type) {
        Log(fmt::format("HandleRewardedAdRewarded event received for {} {}", amount, type));
        // Only remembers the reward; listeners are told after the ad closes.
        canGiveReward = true;
    });
    rewardedAd->OnAdClosed.Subscribe([this] { HandleRewardedClosed(); });
    rewardedAd->LoadAd(CreateAdRequest());
    Log("TryToLoadNewRewardedVideo");
    RewardedMayHaveChanged();
}

void AdMob::RewardedMayHaveChanged() {
    if (Shared* shared = SharedState()) {
        shared->OnRewardedAvailabilityMayChange.Raise();
    }
}

void AdMob::HandleRewardedClosed() {
    // A rewarded video, watched or left, counts as an ad shown: no interstitial follows it
    // within the cap.
    if (useInterstitialBanner) {
        // Blocks interstitials and starts the full wait over, whatever the timer had reached.
        intBannerCanShow = false;
        interstitialTimer = 0.0f;
        startShowIntBanner = true;
    }
    RewardedMayHaveChanged();
    // Waiting until the end of the frame also lets a reward event that arrives just after the
    // close, in the same frame, still count.
    StartRoutine(AtEndOfFrame([this] {
        if (canGiveReward) {
            Log("Give Reward And Load New Video");
            // Cleared before reporting so that one earned reward cannot also pay for the next
            // video.
            canGiveReward = false;
            ReportVideoShown();
        } else {
            // The video was left early, so its waiting listeners are dropped; otherwise the next
            // completed video would call them too.
            Clear_OnRewardedVideoShown();
        }
        CreateAndLoadRewardedAd();
    }));
    Log("HandleRewardedAdClosed event received");
}

// Called from an end-of-frame step, this waits once more, so listeners run after the replacement
// video has been requested. The lambda captures nothing and looks the shared state up when it
// runs, so it does not depend on this object.
void AdMob::ReportVideoShown() {
    StartRoutine(AtEndOfFrame([] {
        if (Shared* shared = SharedState()) {
            shared->OnRewardedVideoShown.Raise();
            shared->OnRewardedVideoShown_DontClear.Raise();
        }
    }));
}

void AdMob::ReportVideoNotShown() {
    StartRoutine(AtEndOfFrame([] {
        if (Shared* shared = SharedState()) {
            // Listeners hear of the failure first; then those waiting for a reward are dropped so
            // that a later video does not call them.
            shared->OnRewardedVideoNotShown.Raise();
            shared->OnRewardedVideoShown.Clear();
        }
    }));
}

bool AdMob::IsRewardedVideoAvailable() const {
    return rewardedAd && rewardedAd->IsLoaded();
}

bool AdMob::InterstitialFitsNow() const {
    // Never over a window (the rating prompt asked for in the same frame) or another full-screen ad.
    const UIManager* ui = UIManager::Find();
    if (ui && ui->TopWindow()) {
        return false;
    }
    if (const engine::AdNetwork* network = Network(); network && network->Overlay().IsShowing()) {
        return false;
    }
    const GameManager* game = GameManager::Find();
    // A negative level mark means no interstitial has been shown through the checked path yet, so
    // no gap applies. With the last one at level 4 and a gap of 3, level 6 is held back and level
    // 7 passes. Without a GameManager the gap is not enforced.
    return !game || levelAtLastIntBanner < 0 ||
           game->Level() - levelAtLastIntBanner >= levelsBetweenIntBanner;
}

void AdMob::ShowInterstitialBanner() {
    if (!useInterstitialBanner || !intBannerCanShow || useVideoAdsInsteadOfInterstitial) {
        return;
    }
    // Being held back does not use up the permission, so a later call can show the ad without
    // waiting for the timer again.
    if (!InterstitialFitsNow()) {
        Log("Interstitial held back: a window or another ad is up, or too few levels since the last");
        return;
    }
    if (interstitial && interstitial->IsLoaded()) {
        // Used up only when a loaded ad is about to show; an ad that is not ready leaves
        // intBannerCanShow set. From here Update counts towards the next one.
        intBannerCanShow = false;
        if (const GameManager* game = GameManager::Find()) {
            levelAtLastIntBanner = game->Level();
        }
        interstitial->Show();
        return;
    }
    Log("Interstitial is not ready yet.");
    if (reloadBannersIfNotLoaded && !adsDisabled) {
        Log("Try To Load Interstitial Banner...");
        RequestInterstitial();
    }
}

// Skips the timer, level gap and window checks of ShowInterstitialBanner, and leaves the timer and
// level mark unchanged.
void AdMob::ShowInterstitial() {
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
    }
}

glm::vec2 AdMob::GetBannerSize() const {
    if (!bannerView) {
        return glm::vec2(0.0f);
    }
    return bannerView->GetSizeInPixels();
}

// The flags change at once so that scene loads and checks in this frame already see ads as off.
// The objects are freed at the end of the frame, since the call may come from inside an ad's
// event. The rewarded ad is left alone.
void AdMob::DisableAds() {
    Log("RemoveAds!");
    adsDisabled = true;
    useNormalBanner = false;
    useInterstitialBanner = false;
    StartRoutine(AtEndOfFrame([this] {
        if (bannerView) {
            bannerView->Hide();
            bannerView->Destroy();
            bannerView.reset();
        }
        if (interstitial) {
            interstitial->Destroy();
            interstitial.reset();
        }
    }));
}

void AdMob::ShowNormalBanner() {
    if (useNormalBanner && bannerView) {
        bannerView->Show();
        normalBannerShowed = true;
    }
}

void AdMob::HideNormalBanner() {
    if (normalBannerShowed && bannerView) {
        bannerView->Hide();
        normalBannerShowed = false;
    }
}

void AdMob::ShowRewardedAd() {
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show();
    } else {
        Log("AdMob Rewarded ad is not ready yet");
    }
}

// Loads again into the existing view, keeping its size, unit and the handlers attached by
// RequestBanner. It does nothing before a first request or after DisableAds has removed the view.
void AdMob::LoadNormalBanner() {
    if (bannerView) {
        bannerView->LoadAd(CreateAdRequest());
    }
}

void AdMob::LoadInterstitialBanner() {
    if (interstitial) {
        interstitial->LoadAd(CreateAdRequest());
    }
}

// Only stores the ids. appID is read in Start and the unit ids when an ad object is created, so
// existing ads keep the ones they were made with. While isTesting is set, requests use the test
// units instead.
void AdMob::SetAdMobKeys(std::string banner, std::string interstitialId, std::string video, std::string app,
                         std::string otherVideoNetwork) {
    normalBannerID = std::move(banner);
    interstitialBannerID = std::move(interstitialId);
    admobVideoID = std::move(video);
    appID = std::move(app);
    otherVideoID = std::move(otherVideoNetwork);
}
