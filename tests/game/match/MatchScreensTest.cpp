#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/autoplay/AutopilotSkill.h"
#include "game/autoplay/PlayerAutopilot.h"
#include "game/autoplay/ScreenButtons.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/economy/MoneyManager.h"
#include "game/match/MainScreen.h"
#include "game/match/SideManager.h"
#include "game/match/WinScreen.h"
#include "game/services/LocalizationBase.h"
#include "game/ui/UIManager.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

// The game scene with its screens, the pointer routed as in the window.
class MatchScreens : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        engine::UiSystem::Install(world)->SetWindowSize({540.0f, 960.0f});
        Frames(30);
        ui = UIManager::Find();
        ASSERT_NE(ui, nullptr);
    }

    engine::Text* LevelNumber() const { return manager->mainScreen->levelNumberView.Get(); }
    std::string Current() const { return ui->CurrentScreen() ? ui->CurrentScreen()->name : "none"; }

    // A person's tap on the button of that name: it must be on screen.
    void Tap(const char* name) {
        const auto found = ScreenButtons::Find(world, name);
        ASSERT_TRUE(found.has_value()) << name << " is not on screen over " << Current();
        world.input.PressPointer(found->centre);
        world.Tick(kFrame);
        world.input.ReleasePointer(found->centre);
        world.Tick(kFrame);
    }

    // The after-level screen's title as shown, and the text it should show after a win or a loss.
    std::string AfterLevelTitle() const {
        const engine::GameObject* title = world.Find("UI/Screens/RewardAfterLevelScreen/Banner/Ribbon/Title");
        return title ? title->GetComponent<engine::Text>()->text : "none";
    }
    static std::string Translation(const char* key) {
        return LocalizationBase::GetTranslate(key).value_or(key);
    }

    UIManager* ui = nullptr;
};

TEST_F(MatchScreens, TheMainScreenCountsLevelsFromOne) {
    EXPECT_EQ(Current(), "MainScreen");
    ASSERT_NE(LevelNumber(), nullptr);
    EXPECT_EQ(LevelNumber()->text, "1");
    manager->AddLevelCounter();
    EXPECT_EQ(LevelNumber()->text, "2");
}

// The level counter moves on once the win screen has appeared, not at the goal, and the menu
// then already shows the next level.
TEST_F(MatchScreens, AWonLevelCountsWhenTheWinScreenHasAppeared) {
    Tap("ButtonStart");
    EXPECT_EQ(Current(), "GameScreen");
    manager->SetSublevel(manager->countSublevelsInLevel - 1);
    manager->FinishGame(EnPlayingSide::ENEMY);
    EXPECT_EQ(Current(), "WinScreen");
    EXPECT_EQ(manager->Level(), 0);
    Frames(30);
    EXPECT_EQ(manager->Level(), 1);
    EXPECT_EQ(LevelNumber()->text, "2");
    // One moment after the other: "GOAL!" alone, then the title, then the coins with the balance
    // they fly into (without the settings).
    engine::GameObject* goal = world.Find("GameScreen/GoalLabel");
    const engine::Transform& title = world.Find("UI/Screens/WinScreen/Banner/Ribbon")->GetTransform();
    engine::GameObject* pill = world.Find("UI/TopBar/Money");
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(goal->ActiveInHierarchy());
    EXPECT_EQ(title.LocalScale().x, 0.0f);
    EXPECT_FALSE(pill->ActiveInHierarchy());
    bool overlapped = false;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        overlapped = overlapped || (goal->ActiveInHierarchy() && title.LocalScale().x > 0.0f);
    }
    EXPECT_FALSE(overlapped) << "the title waits for GOAL! to be gone";
    EXPECT_GT(title.LocalScale().x, 0.5f);
    EXPECT_FALSE(pill->ActiveInHierarchy()) << "the coins come after the title";
    Frames(40);
    EXPECT_TRUE(pill->ActiveInHierarchy());
    EXPECT_FALSE(world.Find("UI/TopBar/ButtonSettings")->ActiveInHierarchy());
}

TEST_F(MatchScreens, GoalIsGoneBeforeTheNextSublevelsTowersStand) {
    Tap("ButtonStart");
    engine::GameObject* goal = world.Find("GameScreen/GoalLabel");
    ASSERT_NE(goal, nullptr);
    manager->FinishGame(EnPlayingSide::ENEMY);
    EXPECT_TRUE(goal->ActiveInHierarchy());
    int frames = 0;
    while (manager->Sublevel() == 0 && frames++ < 300) {
        Frames(1);
    }
    // The frame the next sublevel's towers go up.
    ASSERT_EQ(manager->Sublevel(), 1);
    ASSERT_FALSE(manager->enemySide->Towers.empty());
    EXPECT_FALSE(goal->ActiveInHierarchy());
}

TEST_F(MatchScreens, TheTopBarFollowsEachScreensRequests) {
    struct Case {
        const char* step;
        const char* screen;
        bool money;
        bool settings;
    };
    // Each step leads to the next screen as a player goes through a lost level.
    const Case cases[] = {
        {"start", "GameScreen", false, false},
        {"lose", "LoseScreen", false, false},
        {"no thanks", "RewardAfterLevelScreen", true, false},
        {"continue", "MainScreen", true, true},
    };
    engine::GameObject* money = world.Find("UI/TopBar/Money");
    engine::GameObject* settings = world.Find("UI/TopBar/ButtonSettings");
    ASSERT_NE(money, nullptr);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(money->ActiveInHierarchy());
    EXPECT_TRUE(settings->ActiveInHierarchy());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const std::string step = c.step;
        if (step == "start") {
            Tap("ButtonStart");
        } else if (step == "lose") {
            manager->FinishGame(EnPlayingSide::PLAYER);
        } else if (step == "no thanks") {
            Frames(90);  // it shows a moment after the screen
            Tap("ButtonNoThanks");
        } else {
            Frames(30);
            Tap("ButtonContinue");
        }
        Frames(30);
        EXPECT_EQ(Current(), c.screen);
        if (Current() == "RewardAfterLevelScreen") {
            EXPECT_EQ(AfterLevelTitle(), Translation("AfterLevel.TitleLose"));
        }
        EXPECT_EQ(money->ActiveInHierarchy(), c.money);
        EXPECT_EQ(settings->ActiveInHierarchy(), c.settings);
    }
}

// The pause button stops game time under the pause window; its continue brings play back.
TEST_F(MatchScreens, PauseAndContinueThroughThePointer) {
    Tap("ButtonStart");
    Frames(30);
    Tap("ButtonPause");
    ASSERT_NE(ui->TopWindow(), nullptr);
    EXPECT_EQ(ui->TopWindow()->name, "PauseWindow");
    EXPECT_EQ(world.time.TimeScale(), 0.0f);
    const float played = manager->levelTime;
    Frames(30);
    EXPECT_EQ(manager->levelTime, played);
    const auto resume = ScreenButtons::Find(world, "ButtonContinue", ui->TopWindow());
    ASSERT_TRUE(resume.has_value());
    world.input.PressPointer(resume->centre);
    world.Tick(kFrame);
    world.input.ReleasePointer(resume->centre);
    Frames(30);
    EXPECT_EQ(ui->TopWindow(), nullptr);
    EXPECT_GT(world.time.TimeScale(), 0.0f);  // easing back in
    Frames(150);
    EXPECT_EQ(world.time.TimeScale(), 1.0f);
    EXPECT_GT(manager->levelTime, played);
}

TEST_F(MatchScreens, TheWinRewardDrawsFromItsRangeWithTheUpperEndLeftOut) {
    WinScreen* win = manager->winScreen->GetComponent<WinScreen>();
    ASSERT_NE(win, nullptr);
    struct Case {
        int min;
        int max;
    };
    for (const Case c : {Case{40, 41}, Case{25, 50}}) {
        SCOPED_TRACE(c.min);
        win->minRewardMoney = c.min;
        win->maxRewardMoney = c.max;
        std::set<int> seen;
        for (int i = 0; i < 60; ++i) {
            win->OnEnable();
            seen.insert(win->LastReward());
        }
        EXPECT_EQ(*seen.begin(), c.min);
        EXPECT_EQ(*seen.rbegin(), c.max - 1);
    }
}

// The whole loop of a level, played only through the pointer: the autopilot taps start, plays
// the three sublevels, waits out the win screen and taps continue on the after-level screen.
TEST_F(MatchScreens, AWholeLevelIsPlayedThroughTheScreensByPointerAlone) {
    PlayerAutopilot pilot(AutopilotSkill{}, 11);
    const int coinsBefore = MoneyManager::Find()->Money();
    std::vector<std::string> screens{Current()};
    for (int frame = 0; frame < 60 * 600 && !(manager->Level() == 1 && Current() == "MainScreen"); ++frame) {
        pilot.BeforeFrame(world);
        world.Tick(kFrame);
        if (Current() != screens.back()) {
            screens.push_back(Current());
            if (Current() == "RewardAfterLevelScreen") {
                EXPECT_EQ(AfterLevelTitle(), Translation("AfterLevel.TitleWin"));
            }
        }
    }
    EXPECT_EQ(screens, (std::vector<std::string>{"MainScreen", "GameScreen", "WinScreen",
                                                 "RewardAfterLevelScreen", "MainScreen"}));
    EXPECT_EQ(manager->Level(), 1);
    EXPECT_EQ(LevelNumber()->text, "2");
    const int won = MoneyManager::Find()->Money() - coinsBefore;
    const WinScreen* win = manager->winScreen->GetComponent<WinScreen>();
    ASSERT_NE(win, nullptr);
    EXPECT_GE(won, win->minRewardMoney);
    EXPECT_LT(won, win->maxRewardMoney);
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kMoney, 0), coinsBefore + won);
}

}  // namespace
