/*
 * Presses accept in the coins-for-a-video window of the game scene and checks the window stack,
 * the balance and the event log afterwards. Each test calls Install first, since it sets the
 * window, the component and the starting balance the checks compare with. The three cases are no
 * video, a video closed early and one left running long enough to pay.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/AdOverlay.h"
#include "engine/ui/UiSystem.h"
#include "game/economy/CheckAds.h"
#include "game/economy/GetMoneyWindow.h"
#include "game/economy/MoneyManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/match/GameSceneFixture.h"
#include "tests/game/services/SceneVideos.h"

namespace {

// The game scene's coins-for-a-video window, opened as the top bar's "+" opens it; with
// `withVideos` the local network fills every load and the ads façade runs as the loading scene
// leaves it.
class GetMoneyWindowScene : public GameSceneFixture {
protected:
    void Install(bool withVideos) {
        if (withVideos) {
            // Stays null without videos, so only tests that call Install(true) may use it.
            network = InstallSceneVideos(world);
        }
        Frames(30);
        window = world.Find("/UI/Windows/GetMoneyWindow");
        ASSERT_NE(window, nullptr);
        UIManager::ShowWindow(window);
        Frames(30);
        coins = window->GetComponent<GetMoneyWindow>();
        ASSERT_NE(coins, nullptr);
        balance = MoneyManager::Find()->Money();
    }
    // Reads the log afresh on each call, one JSON object per line; a file that can't be opened
    // counts as zero events.
    int Events(const std::string& name) const {
        std::ifstream in(folder / std::string(engine::AnalyticsService::kEventsFileName));
        int count = 0;
        for (std::string line; std::getline(in, line);) {
            count += nlohmann::json::parse(line).value("event", "") == name;
        }
        return count;
    }
    const engine::GameObject* Top() const { return UIManager::Find()->TopWindow(); }

    engine::AdNetwork* network = nullptr;
    engine::GameObject* window = nullptr;
    GetMoneyWindow* coins = nullptr;
    int balance = 0;
};

TEST_F(GetMoneyWindowScene, WithNoVideoTheWindowStaysAndNothingIsLogged) {
    Install(false);
    ASSERT_EQ(Top(), window);
    coins->ButtonAccept();
    Frames(120);
    EXPECT_EQ(Top(), window);
    EXPECT_EQ(Events("GetMoneyForAds"), 0);
    EXPECT_EQ(MoneyManager::Find()->Money(), balance);
}

TEST_F(GetMoneyWindowScene, AVideoLeftEarlyHasClosedTheWindowAndLoggedButPaysNothing) {
    Install(true);
    ASSERT_TRUE(window->GetComponent<CheckAds>()->IsAvailable());
    coins->ButtonAccept();
    // No frame has run since the press, so closing and logging happen inside ButtonAccept, before
    // the video's outcome is known.
    EXPECT_EQ(Top(), nullptr);
    EXPECT_EQ(Events("GetMoneyForAds"), 1);
    ASSERT_TRUE(network->Overlay().IsShowing());
    // Too short to earn the reward; the paying test waits 75 frames before closing.
    Frames(20);
    network->Overlay().RequestClose();
    // Leaves time for a late payment to show up.
    Frames(240);
    EXPECT_EQ(MoneyManager::Find()->Money(), balance);
}

TEST_F(GetMoneyWindowScene, AWatchedVideoPaysThreeHundredCoins) {
    Install(true);
    coins->ButtonAccept();
    Frames(75);
    network->Overlay().RequestClose();
    Frames(240);
    EXPECT_EQ(MoneyManager::Find()->Money(), balance + 300);
    EXPECT_EQ(Events("GetMoneyForAds"), 1);
}

}  // namespace
