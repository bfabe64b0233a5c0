/*
 * Plays the rating prompt in the game scene: setup presses continue after a level and takes the
 * window that opens, and the tests then work its stars, rate and close controls. The outcome is
 * read from the window on top, the saved flag, the analytics events file and the list of addresses
 * opened. Deleting the saved flag and pressing continue again brings the prompt back within the
 * same test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "game/match/RewardAfterLevelScreen.h"
#include "game/services/AndroidRateWindow.h"
#include "game/ui/UIManager.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

// The game scene on a level its rating prompt lists (the third), with the after-level screen's
// continue pressed as at the end of a level.
class RatePromptScene : public GameSceneFixture {
protected:
    // Levels are stored from zero, so 2 is the third level. It is written before the scene loads
    // so that the scene starts on it.
    void BeforeSceneLoad() override { store->SetInt("TBLevel", 2); }
    void SetUp() override {
        GameSceneFixture::SetUp();
        Frames(30);
        Continue();
        window = UIManager::Find()->TopWindow();
        ASSERT_NE(window, nullptr);
        rate = window->GetComponent<AndroidRateWindow>();
        ASSERT_NE(rate, nullptr);
    }
    void Continue() {
        // The after-level screen is not shown in the menu: its button's handler is called as is.
        RewardAfterLevelScreen* screen = world.FindObjectOfType<RewardAfterLevelScreen>(true);
        ASSERT_NE(screen, nullptr);
        screen->ButtonContinue();
        Frames(30);
    }
    // Reads the whole file again on each call, so counts add up over a test; if there is no file,
    // the result is empty.
    std::vector<nlohmann::json> Analytics(const std::string& name) const {
        std::vector<nlohmann::json> found;
        std::ifstream in(folder / std::string(engine::AnalyticsService::kEventsFileName));
        for (std::string line; std::getline(in, line);) {
            if (auto event = nlohmann::json::parse(line); event.value("event", "") == name) {
                found.push_back(event);
            }
        }
        return found;
    }
    std::vector<std::string> Opened() const {
        const auto* opener = world.services.Get<engine::UrlOpener>();
        return opener ? opener->Opened() : std::vector<std::string>{};
    }
    // Takes a zero-based index while ButtonStar counts from one: ButtonStar(3) lights indexes 0 to
    // 2. The lit look is the first child of the star's object.
    bool Lit(int star) const {
        return rate->stars[static_cast<size_t>(star)]
            ->GetGameObject()
            .GetTransform()
            .GetChild(0)
            ->GetGameObject()
            .ActiveSelf();
    }

    // Kept to check by address that a reopened prompt is the same window, which is also why rate
    // can still be used after reopening.
    const engine::GameObject* window = nullptr;
    AndroidRateWindow* rate = nullptr;
};

TEST_F(RatePromptScene, ARatingBelowTheMinimumIsRecordedWithoutTheStoreAndThePromptNeverReturns) {
    EXPECT_FALSE(rate->buttonRate->GetGameObject().ActiveSelf());
    rate->ButtonRate();  // before any star: nothing
    EXPECT_EQ(UIManager::Find()->TopWindow(), window);
    EXPECT_TRUE(Analytics("Rate").empty());
    EXPECT_FALSE(store->Has("TBRateUs"));

    rate->ButtonStar(3);
    EXPECT_TRUE(Lit(0) && Lit(1) && Lit(2));
    EXPECT_FALSE(Lit(3) || Lit(4));
    EXPECT_TRUE(rate->buttonRate->GetGameObject().ActiveSelf());
    rate->ButtonRate();
    Frames(30);
    EXPECT_EQ(UIManager::Find()->TopWindow(), nullptr);
    const auto events = Analytics("Rate");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["params"], (nlohmann::json{{"CountStars", "3"}}));
    EXPECT_EQ(store->GetInt("TBRateUs"), 1);
    EXPECT_TRUE(Opened().empty());

    // The level is still a listed one, so what keeps the prompt away now is the saved flag.
    Continue();
    EXPECT_EQ(UIManager::Find()->TopWindow(), nullptr);
}

TEST_F(RatePromptScene, FiveStarsOpenTheStorePageAndClosingIsReported) {
    rate->ButtonStar(5);
    rate->ButtonRate();
    EXPECT_EQ(Opened(), std::vector<std::string>{"market://details?id=com.tolvar.towerball"});
    Frames(30);
    // A fresh prompt starts dark; its close control reports the closing.
    store->Delete("TBRateUs");
    Continue();
    ASSERT_EQ(UIManager::Find()->TopWindow(), window);
    EXPECT_EQ(rate->currentCountStars, 0);
    EXPECT_FALSE(Lit(0));
    rate->buttonClose->onClick.Raise();
    Frames(30);
    // The file covers the whole test, so a count of one also shows that the earlier closing
    // through ButtonRate was not reported as this event.
    EXPECT_EQ(Analytics("CloseRateWindow").size(), 1u);
    EXPECT_EQ(UIManager::Find()->TopWindow(), nullptr);
}

// The phone's back key (Escape) closes the prompt as its close button does, and says so once.
TEST_F(RatePromptScene, EscapeClosesWithTheSameReportAsTheCloseButton) {
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Escape" : "close button");
        store->Delete("TBRateUs");
        // The first pass uses the prompt that setup opened; the second has to open it again.
        if (!UIManager::Find()->TopWindow()) {
            Continue();
        }
        ASSERT_EQ(UIManager::Find()->TopWindow(), window);
        const size_t before = Analytics("CloseRateWindow").size();
        if (byKey) {
            world.input.PressKey(engine::KeyCode::ESCAPE);
            world.Tick(kFrame);
            // Released after one tick, so the key is not held during the 30 frames that follow.
            world.input.ReleaseKey(engine::KeyCode::ESCAPE);
        } else {
            rate->buttonClose->onClick.Raise();
        }
        Frames(30);
        EXPECT_EQ(UIManager::Find()->TopWindow(), nullptr);
        EXPECT_EQ(Analytics("CloseRateWindow").size(), before + 1);
    }
}

}  // namespace
