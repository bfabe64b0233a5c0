#include <gtest/gtest.h>

#include <string>

#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/InterstitialAd.h"
#include "engine/ui/UiSystem.h"
#include "game/economy/CheckAds.h"
#include "game/match/RewardAfterLevelScreen.h"
#include "game/services/AdMob.h"
#include "game/shop/ShopElement.h"
#include "game/shop/ShopManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

// The game scene on a level the rating prompt lists (the sixth) and past the interstitials' first
// levels, over the local ad network with loads that always fill.
class InterstitialScene : public GameSceneFixture {
protected:
    void BeforeSceneLoad() override {
        engine::UiSystem::Install(world)->SetWindowSize({540.0f, 960.0f});
        const auto settings =
            engine::ContentLibrary::Of(world)->Load<engine::AdNetworkSettings>("Ads/Network");
        ASSERT_TRUE(settings);
        network = engine::AdNetwork::Install(world, *settings, engine::AdFillMode::ALWAYS, 5);
        store->SetInt("TBLevel", 5);
    }
    void SetUp() override {
        GameSceneFixture::SetUp();
        Frames(60);
        ads = AdMob::Instance();
        ASSERT_NE(ads, nullptr);
        ASSERT_TRUE(ads->Interstitial() && ads->Interstitial()->IsLoaded());
    }
    // As if the cap had run out.
    void CapOver() { ads->intBannerCanShow = true; }
    size_t InterstitialsShown() const {
        size_t shown = 0;
        for (const auto& e : Events("ad")) {
            shown += e.value("format", "") == "interstitial" && e.value("what", "") == "show" ? 1 : 0;
        }
        return shown;
    }

    engine::AdNetwork* network = nullptr;
    AdMob* ads = nullptr;
};

// The after-level continue on a rating level asks for the prompt and an interstitial in the same
// frame: the prompt comes alone, and the interstitial may come once it has gone.
TEST_F(InterstitialScene, AnInterstitialNeverOpensOverAWindow) {
    CapOver();
    RewardAfterLevelScreen* screen = world.FindObjectOfType<RewardAfterLevelScreen>(true);
    ASSERT_NE(screen, nullptr);
    screen->ButtonContinue();
    Frames(30);
    ASSERT_NE(UIManager::Find()->TopWindow(), nullptr) << "the rating prompt";
    EXPECT_FALSE(network->Overlay().IsShowing());
    EXPECT_EQ(InterstitialsShown(), 0u);
    UIManager::HideWindow();
    Frames(60);
    ads->ShowInterstitialBanner();
    EXPECT_EQ(network->Overlay().ShowingFormat(), engine::AdFormat::INTERSTITIAL);
}

TEST_F(InterstitialScene, InterstitialsArePacedByTheLevelsBetweenThem) {
    ads->levelsBetweenIntBanner = 2;
    const struct {
        int level;
        bool shown;
    } steps[] = {{6, true}, {7, false}, {7, false}, {8, true}, {10, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.level);
        manager->SetLevel(step.level);
        CapOver();
        const size_t before = InterstitialsShown();
        ads->ShowInterstitialBanner();
        EXPECT_EQ(InterstitialsShown(), before + (step.shown ? 1 : 0));
        if (network->Overlay().IsShowing()) {
            Frames(static_cast<int>(network->Settings().interstitialCloseSeconds * 60.0f) + 5);
            network->Overlay().RequestClose();
            Frames(60);  // the next interstitial loads
        }
    }
}

// A shop cell priced in videos looks greyed while no video is ready, as every other video control.
TEST_F(InterstitialScene, AVideoPricedShopCellIsGreyedWhileNoVideoIsReady) {
    ShopManager* shop = ShopManager::Find();
    ASSERT_NE(shop, nullptr);
    int videoItem = -1;
    for (size_t i = 1; i < shop->ballData.Count() && videoItem < 0; ++i) {
        if (shop->ballData.At(i)->typeCost == Item::EnTypeCost::ADS) {
            videoItem = static_cast<int>(i);
        }
    }
    ASSERT_GE(videoItem, 0) << "no ball is priced in videos";
    const auto page = engine::ContentLibrary::Of(world)->Load<engine::Prefab>("UI/ShopPage");
    ASSERT_TRUE(page);
    engine::GameObject* cells = page->Instantiate(world, nullptr);
    Frames(1);
    auto* cell = cells->GetTransform().GetChild(0)->GetGameObject().GetComponent<ShopElement>();
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->adsNotReady);
    cell->SetElement(videoItem, shop->ballData.savePrefix, shop->ballData.At(static_cast<size_t>(videoItem)),
                     nullptr);
    CheckAds* check = cell->checkAds.Get();
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->IsAvailable());
    EXPECT_FALSE(cell->adsNotReady->ActiveSelf());
    check->UpdateState(false);
    EXPECT_TRUE(cell->adsNotReady->ActiveSelf());
    check->UpdateState(true);
    EXPECT_FALSE(cell->adsNotReady->ActiveSelf());
    // A coin-priced item never greys for videos.
    cell->SetElement(videoItem == 1 ? 2 : 1, shop->ballData.savePrefix,
                     shop->ballData.At(videoItem == 1 ? 2 : 1), nullptr);
    check->UpdateState(false);
    EXPECT_EQ(cell->adsNotReady->ActiveSelf(),
              cell->GetItem()->typeCost == Item::EnTypeCost::ADS && !cell->IsOpen());
}

// Every video control of the scene has a greyed look to switch to.
TEST_F(InterstitialScene, EveryVideoControlHasAGreyedLook) {
    for (const CheckAds* check : world.FindObjectsOfType<CheckAds>(true)) {
        const engine::GameObject& object = check->GetGameObject();
        EXPECT_FALSE(check->notAvailableObjects.empty() && check->availableObjects.empty())
            << object.name << " never looks anything but ready";
    }
}

}  // namespace
