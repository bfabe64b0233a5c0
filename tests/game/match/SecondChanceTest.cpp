/*
 * Plays out what follows a lost goal: going on after a rewarded video, leaving for the reward
 * screen, and the interstitial behind its continue button. AdsScene installs a local ad network
 * before the scene loads. Tests then tap buttons by name through the pointer, step the frames, and
 * read the outcome from the manager, the current screen, the ad overlay and the recorded sounds
 * and events. NoVideoScene runs on the same base with a network that never fills.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/AdNetwork.h"
#include "engine/ui/UiSystem.h"
#include "game/autoplay/ScreenButtons.h"
#include "game/match/LoseScreen.h"
#include "game/match/SideManager.h"
#include "game/match/Tower.h"
#include "game/services/AdMob.h"
#include "game/ui/UIManager.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

// The game scene over the local ad network, whose loads fill at once (or never), the pointer
// routed as in the window.
class AdsScene : public GameSceneFixture {
protected:
    // Handed to the network once, in BeforeSceneLoad, so a derived fixture has to set it before
    // calling the base version.
    engine::AdFillMode fill = engine::AdFillMode::ALWAYS;

    void BeforeSceneLoad() override {
        engine::UiSystem::Install(world)->SetWindowSize({540.0f, 960.0f});
        const auto settings = world.Content()->Load<engine::AdNetworkSettings>("Ads/Network");
        ASSERT_TRUE(settings);
        network = engine::AdNetwork::Install(world, *settings, fill, 21);
        // Rated already: the rating prompt that follows a continue on its levels stays away.
        store->SetInt("TBRateUs", 1);
    }
    void SetUp() override {
        GameSceneFixture::SetUp();
        Frames(30);
        ui = UIManager::Find();
        ASSERT_NE(ui, nullptr);
    }

    // Falls back to "none" when no screen is current, so a failed comparison still prints
    // something readable instead of following a null pointer.
    std::string Current() const { return ui->CurrentScreen() ? ui->CurrentScreen()->name : "none"; }
    bool OnScreen(const char* name) { return ScreenButtons::Find(world, name).has_value(); }
    // Press and release get a tick each, so the world sees the button down in one frame and up in
    // the next. The centre is looked up once, before the press, so both land on the same point. A
    // failed assertion here returns from Tap only; the calling test carries on.
    void Tap(const char* name) {
        const auto found = ScreenButtons::Find(world, name);
        ASSERT_TRUE(found.has_value()) << name << " is not on screen over " << Current();
        world.input.PressPointer(found->centre);
        world.Tick(kFrame);
        world.input.ReleasePointer(found->centre);
        world.Tick(kFrame);
    }
    // Adding 0.5 before the cast rounds to the nearest frame at 60 a second: 0.2 s gives 12.5, cut
    // to 12 frames, even if the product falls just short of 12.
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    // A sublevel in play, then the goal against the player: the lose screen.
    void LoseASublevel() {
        Tap("ButtonStart");
        Seconds(2.0);
        ASSERT_TRUE(manager->IsGame);
        // The argument is the half that conceded, so PLAYER means the player has lost.
        manager->FinishGame(EnPlayingSide::PLAYER);
        Seconds(1.0);
        ASSERT_EQ(Current(), "LoseScreen");
        ASSERT_FALSE(OnScreen("ButtonPause")) << "the game screen went with the goal";
    }
    std::vector<nlohmann::json> Sounds(const std::string& key) const {
        std::vector<nlohmann::json> found;
        for (const auto& e : Events("sound")) {
            // An event without a key reads as an empty string here instead of throwing.
            if (e.value("key", "") == key) {
                found.push_back(e);
            }
        }
        return found;
    }

    engine::AdNetwork* network = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(AdsScene, ASecondChancePlaysOnWithTheEnemyHalfKept) {
    LoseASublevel();
    // A copy of the handles, taken before the continue. A tower destroyed later turns its handle
    // false, which the size check alone would miss if another tower had taken its place.
    const std::vector<engine::Handle<Tower>> enemyTowers = manager->enemySide->Towers;
    ASSERT_FALSE(enemyTowers.empty());
    const size_t bots = manager->bots.size();
    const float played = manager->levelTime;
    const int sublevel = manager->Sublevel();

    // Calls the handler directly; the next test covers the same way back by pointer.
    manager->loseScreen->GetComponent<LoseScreen>()->ButtonSecondChance();
    ASSERT_EQ(network->Overlay().ShowingFormat(), engine::AdFormat::REWARDED);
    Seconds(network->Settings().rewardedSeconds + 0.2);
    EXPECT_FALSE(manager->IsGame);  // earned, but the video is still on screen
    network->Overlay().RequestClose();
    Seconds(1.0);

    EXPECT_TRUE(manager->IsGame);
    EXPECT_EQ(Current(), "GameScreen");
    EXPECT_EQ(manager->currentAttempt, 1);
    EXPECT_EQ(manager->Sublevel(), sublevel);
    // Not less than before: the clock goes on from where the goal stopped it instead of
    // restarting.
    EXPECT_GE(manager->levelTime, played);
    EXPECT_EQ(manager->bots.size(), bots);
    for (const auto& tower : enemyTowers) {
        EXPECT_TRUE(tower) << "an enemy tower went";
    }
    EXPECT_EQ(manager->enemySide->Towers.size(), enemyTowers.size());
    EXPECT_FALSE(manager->playerSide->Towers.empty());  // rebuilt
    EXPECT_TRUE(manager->ball);
    EXPECT_EQ(Events("secondChance").size(), 1u);
}

TEST_F(AdsScene, ALostLevelGoesBackIntoTheGameThroughTheLoseScreenAndAWatchedVideoByPointerAlone) {
    LoseASublevel();
    // The offer at once, the way out a moment later.
    EXPECT_TRUE(OnScreen("ButtonSecondChance"));
    EXPECT_FALSE(OnScreen("ButtonNoThanks"));
    // LoseASublevel returns one second after the goal, so the way out has to appear between one
    // and two seconds after it.
    Seconds(1.0);
    EXPECT_TRUE(OnScreen("ButtonNoThanks"));

    Tap("ButtonSecondChance");
    EXPECT_EQ(Sounds("tap").size() > 0, true);
    ASSERT_TRUE(network->Overlay().IsShowing());
    EXPECT_FALSE(OnScreen("ButtonNoThanks")) << "the video covers the screens";
    Seconds(network->Settings().rewardedSeconds + 0.2);
    Tap(engine::AdOverlay::kCloseButtonName);
    Seconds(1.0);
    EXPECT_FALSE(network->Overlay().IsShowing());
    EXPECT_TRUE(manager->IsGame);
    EXPECT_EQ(Current(), "GameScreen");
    EXPECT_TRUE(OnScreen("ButtonPause"));
}

TEST_F(AdsScene, AVideoLeftEarlyLeavesTheLoseScreenUpAndTheLevelLost) {
    LoseASublevel();
    Tap("ButtonSecondChance");
    Seconds(1.0);
    // Relies on rewardedSeconds being longer than the second just waited; otherwise the video
    // would count as watched.
    Tap(engine::AdOverlay::kCloseButtonName);
    Seconds(1.0);
    EXPECT_FALSE(manager->IsGame);
    EXPECT_EQ(Current(), "LoseScreen");
    // Leaving early does not use up the attempt; a watched video raises it to 1.
    EXPECT_EQ(manager->currentAttempt, 0);
    Tap("ButtonNoThanks");
    Seconds(1.0);
    EXPECT_EQ(Current(), "RewardAfterLevelScreen");
}

TEST_F(AdsScene, TheAfterLevelContinueOffersAnInterstitialFromTheFourthLevelOn) {
    // The counter starts at zero, so 2 is the third level and 3 the fourth: only the second pass
    // expects the interstitial.
    for (const int level : {2, 3}) {
        manager->SetLevel(level);
        LoseASublevel();
        Seconds(1.0);
        Tap("ButtonNoThanks");
        Seconds(1.0);
        ASSERT_EQ(Current(), "RewardAfterLevelScreen");
        Tap("ButtonContinue");
        EXPECT_EQ(network->Overlay().IsShowing(), level > 2) << "level counter " << level;
        // Waits in both passes, but only the pass with an ad has a close button to tap.
        Seconds(network->Settings().interstitialCloseSeconds + 0.5);
        if (network->Overlay().IsShowing()) {
            Tap(engine::AdOverlay::kCloseButtonName);
        }
        Seconds(1.0);
        // The second pass depends on this as well, since LoseASublevel begins by tapping the start
        // button.
        EXPECT_EQ(Current(), "MainScreen");
    }
}

// The lose screen is hidden while the next video loads, so its look hears no broadcast then: shown
// again, it must still offer the ready video.
TEST_F(AdsScene, ALaterLoseScreenOffersTheVideoThatLoadedWhileItWasHidden) {
    LoseASublevel();
    Tap("ButtonSecondChance");
    Seconds(network->Settings().rewardedSeconds + 0.2);
    Tap(engine::AdOverlay::kCloseButtonName);
    // Covers the return to the game and the loading of the next video, which the assertion on
    // availability confirms.
    Seconds(3.0);
    ASSERT_TRUE(manager->IsGame);
    ASSERT_TRUE(AdMob::Instance()->IsRewardedVideoAvailable());
    // The level lost after its second chance, a new level, lost again.
    manager->FinishGame(EnPlayingSide::PLAYER);
    Seconds(1.0);
    // A level lost after its second chance goes straight to the reward screen, without another
    // offer.
    ASSERT_EQ(Current(), "RewardAfterLevelScreen");
    Tap("ButtonContinue");
    Seconds(1.0);
    LoseASublevel();
    const engine::GameObject* button = manager->loseScreen->FindChild("ButtonSecondChance");
    EXPECT_FALSE(button->FindChild("NotReady")->ActiveInHierarchy());
    Tap("ButtonSecondChance");
    EXPECT_EQ(network->Overlay().ShowingFormat(), engine::AdFormat::REWARDED);
}

// The same scene with no ad ever filled. The mode is set before the base call because that call
// passes it to the network.
class NoVideoScene : public AdsScene {
protected:
    void BeforeSceneLoad() override {
        fill = engine::AdFillMode::NEVER;
        AdsScene::BeforeSceneLoad();
    }
};

TEST_F(NoVideoScene, TheSecondChanceLooksNotReadyAndOnlyPlaysNoUse) {
    LoseASublevel();
    Seconds(2.0);
    const engine::GameObject* button = manager->loseScreen->FindChild("ButtonSecondChance");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->FindChild("NotReady")->ActiveInHierarchy());
    EXPECT_FALSE(button->FindChild("Face")->ActiveInHierarchy());
    // Counted before the press, because LoseASublevel has already tapped the start button; only a
    // change from here on matters.
    const size_t taps = Sounds("tap").size();
    Tap("ButtonSecondChance");
    Seconds(0.5);
    EXPECT_EQ(Sounds("noUse").size(), 1u);
    EXPECT_EQ(Sounds("tap").size(), taps);
    EXPECT_FALSE(network->Overlay().IsShowing());
    EXPECT_EQ(Current(), "LoseScreen");
}

}  // namespace
