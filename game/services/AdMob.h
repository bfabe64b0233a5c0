#pragma once

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/EnumNames.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
// Only declared here, so files including this header needn't pull in the ad network. Code that
// creates, destroys or looks inside these types needs their full definitions.
class AdNetwork;
class BannerView;
class InterstitialAd;
class RewardedAd;
struct AdRequest;
}  // namespace engine

// The game's one façade over the ad network: one bottom banner, one interstitial and one
// rewarded video, loaded at start and reloaded after failures; interstitials capped in real
// time; the rewarded video's outcome turned into the game's events. The scene holds an
// AdsManager, which adds the rewarded-video entry point the rest of the game calls.
class AdMob : public engine::Component {
public:
    enum class AdsRating { NotRated = 0, G = 1, PG = 2, T = 3, MA = 4 };

    // Three separate numberings, all plain int, so the compiler won't catch a mix-up. Portrait is
    // 1 as ORIENTATION_PORTRAIT but 0 as PORTRAIT, and the value 2 occurs in all three sets;
    // compare a value only with constants of its own set.
    static constexpr int ORIENTATION_UNDEFINED = 0;
    static constexpr int ORIENTATION_PORTRAIT = 1;
    static constexpr int ORIENTATION_LANDSCAPE = 2;
    static constexpr int ROTATION_0 = 0;
    static constexpr int ROTATION_90 = 1;
    static constexpr int ROTATION_180 = 2;
    static constexpr int ROTATION_270 = 3;
    static constexpr int PORTRAIT = 0;
    static constexpr int PORTRAIT_UPSIDEDOWN = 1;
    static constexpr int LANDSCAPE = 2;
    static constexpr int LANDSCAPE_LEFT = 3;

    static constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* kSimulatorDevice = "SIMULATOR";

    // The class-wide part, one per world: the live instance and the five event lists.
    struct Shared {
        engine::Handle<AdMob> instance;
        engine::Event<> OnRewardedVideoShown;
        engine::Event<> OnRewardedVideoShown_DontClear;
        engine::Event<> OnRewardedVideoNotShown;
        engine::Event<> OnAdsInitEvent;
        engine::Event<> OnAdsNotInitEvent;
        // The rewarded video may have become ready or stopped being so (loaded, failed, shown,
        // closed, made anew): video controls look again at once instead of at the next poll.
        engine::Event<> OnRewardedAvailabilityMayChange;
    };

    // Constructor and destructor must be defined where the ad types are complete, because both may
    // have to destroy the unique_ptr members; an inline default here would not compile in files
    // that see only the forward declarations.
    AdMob();
    ~AdMob() override;
    static void Describe(engine::Schema<AdMob>& s) { DescribeFields(s); }
    // The settings, shared with the subclass's schema.
    template <class T>
    static void DescribeFields(engine::Schema<T>& s);

    bool useLogging = false;
    bool dntDestroyOnLoad = false;
    bool isTesting = false;
    bool useVideoAdsInsteadOfInterstitial = false;
    bool reloadBannersIfNotLoaded = false;
    AdsRating adsContentRating = AdsRating::NotRated;
    bool useNormalBanner = true;
    bool useInterstitialBanner = true;
    bool useRewardBasedVideo = false;
    float timeBetweenIntBanner = 60.0f;  // real seconds after an interstitial or a rewarded video
    int levelsBetweenIntBanner = 1;      // levels played from one interstitial to the next
    float bannersCheckTime = 60.0f;
    std::vector<int> scenesToShowIntBanner;
    std::vector<int> scenesToShowNormalBanner;
    std::string normalBannerID;
    std::string interstitialBannerID;
    std::string admobVideoID;
    std::string appID;
    std::string testDeviceID;  // the developer's device, 32 upper-case hexadecimal digits

    bool adsDisabled = false;
    bool normalBannerShowed = false;
    float interstitialTimer = 0.0f;
    bool intBannerCanShow = true;
    bool startShowIntBanner = false;
    bool sceneInNormalBannerArray = false;
    bool canGiveReward = false;
    int levelAtLastIntBanner = -1;  // the level an interstitial last opened on; -1: none yet

    static AdMob* Instance();
    // The running world's class-wide state, created on first use; null without a world.
    static Shared* SharedState();
    static void ShowRewardedVideo(std::function<void()> callback);
    static void Clear_OnRewardedVideoShown();
    static size_t GetDelegates();

    // AdsManager overrides this to drop the request when no video is ready and otherwise to
    // install the callback as the only OnRewardedVideoShown listener before starting the video.
    virtual void ShowRewardedVideoLocal(std::function<void()> callback);

    bool IsRewardedVideoAvailable() const;
    void ShowInterstitialBanner();
    void ShowInterstitial();
    glm::vec2 GetBannerSize() const;
    void DisableAds();
    void ShowNormalBanner();
    void HideNormalBanner();
    void ShowRewardedAd();
    // Goes straight to ShowRewardedAd: it takes no callback and leaves the listeners as they are,
    // so one installed by an earlier request stays subscribed.
    void ShowVideoBanner() { ShowRewardedAd(); }
    void InitRewardBasedVideo() { CreateAndLoadRewardedAd(); }
    void ReloadNormalBanner() { LoadNormalBanner(); }
    void LoadNormalBanner();
    void LoadInterstitialBanner();
    void SetAdMobKeys(std::string banner, std::string interstitial, std::string video, std::string app,
                      std::string otherVideoNetwork);
    int GetDeviceDefaultOrientation() const;

    void RequestBanner();
    void RequestInterstitial();
    void CreateAndLoadRewardedAd();

    // These three getters lend a pointer and keep ownership. The result is null while no such ad
    // object is held, so callers must check it, and it must not be kept beyond the life of the ad.
    const engine::BannerView* Banner() const { return bannerView.get(); }
    const engine::InterstitialAd* Interstitial() const { return interstitial.get(); }
    const engine::RewardedAd* Rewarded() const { return rewardedAd.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    void ReportVideoShown();
    void ReportVideoNotShown();

private:
    engine::AdRequest CreateAdRequest() const;
    engine::AdNetwork* Network() const;
    void Log(std::string_view line) const;
    void OnSceneLoaded();
    engine::Routine AtEndOfFrame(std::function<void()> action);

    void HandleRewardedClosed();
    void RewardedMayHaveChanged();
    // Whether an interstitial may open now: nothing else over the game, paced by levels.
    bool InterstitialFitsNow() const;

    // Sole owners of the ads: assigning or resetting one destroys the ad it held and invalidates
    // pointers obtained from the matching getter.
    std::unique_ptr<engine::BannerView> bannerView;
    std::unique_ptr<engine::InterstitialAd> interstitial;
    std::unique_ptr<engine::RewardedAd> rewardedAd;
    engine::ListenerId sceneListener = 0;
    bool duplicate = false;
    std::string otherVideoID;
};

// Names stand in the order of the enumerator values, which run from 0 to 4 without a gap: T is 3
// and names[3] is "T". A new rating needs its name at the same position and a larger array size.
// The specialization must also come before any use that would instantiate EnumNames for this enum.
template <>
struct engine::EnumNames<AdMob::AdsRating> {
    static constexpr std::array<std::string_view, 5> names{"NotRated", "G", "PG", "T", "MA"};
};

template <class T>
void AdMob::DescribeFields(engine::Schema<T>& s) {
    s.Field("useLogging", &AdMob::useLogging);
    s.Field("dntDestroyOnLoad", &AdMob::dntDestroyOnLoad);
    s.Field("isTesting", &AdMob::isTesting);
    s.Field("useVideoAdsInsteadOfInterstitial", &AdMob::useVideoAdsInsteadOfInterstitial);
    s.Field("reloadBannersIfNotLoaded", &AdMob::reloadBannersIfNotLoaded);
    s.Field("adsContentRating", &AdMob::adsContentRating);
    s.Field("useNormalBanner", &AdMob::useNormalBanner);
    s.Field("useInterstitialBanner", &AdMob::useInterstitialBanner);
    s.Field("useRewardBasedVideo", &AdMob::useRewardBasedVideo);
    s.Field("timeBetweenIntBanner", &AdMob::timeBetweenIntBanner);
    s.Field("levelsBetweenIntBanner", &AdMob::levelsBetweenIntBanner, engine::FieldRange::AtLeast(1.0));
    s.Field("bannersCheckTime", &AdMob::bannersCheckTime);
    s.Field("scenesToShowIntBanner", &AdMob::scenesToShowIntBanner);
    s.Field("scenesToShowNormalBanner", &AdMob::scenesToShowNormalBanner);
    s.Field("normalBannerID", &AdMob::normalBannerID);
    s.Field("interstitialBannerID", &AdMob::interstitialBannerID);
    s.Field("admobVideoID", &AdMob::admobVideoID);
    s.Field("appID", &AdMob::appID);
    s.Field("testDeviceID", &AdMob::testDeviceID);
}
