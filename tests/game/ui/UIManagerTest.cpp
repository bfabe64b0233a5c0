/*
 * Checks how UIManager switches screens, stacks windows, shows notifications and publishes what
 * the top bar should display. The static calls change the state at once: the current screen, the
 * stack and the published requests can be read without running a frame. The pictures follow
 * through fades, so tests wait half a second before they look at what is shown. While a fade runs,
 * the root group takes no input. Notifications keep their own timers in real time.
 */
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/ui/ScreenBackground.h"
#include "game/ui/UtilitCloseWindow.h"
#include "tests/game/ui/UiShellScene.h"

namespace {

using EnTypeShow = UIManager::ElementState::EnTypeShow;

// Turns a request into a short word for the log. An empty optional becomes "none", which differs
// from an explicit "HIDE".
std::string Describe(const UIManager::Request& request) {
    if (!request) {
        return "none";
    }
    switch (request->ShowType) {
        case EnTypeShow::SHOW:
            return "SHOW";
        case EnTypeShow::HIDE:
            return "HIDE";
        case EnTypeShow::CUSTOM:
            return "CUSTOM";
    }
    // Reached only with a value outside the three enumerators.
    return "?";
}

// Every request the manager publishes, in order, as "back:X", "settings:X", "money:X", "view".
struct Published {
    // The handlers keep a pointer to this object, so it must stay in place while the manager
    // publishes. It sees nothing sent before its creation, which lets a test leave out the
    // requests of earlier screens.
    explicit Published(UIManager& manager) {
        manager.ChangeViewBack.Subscribe(
            [this](const UIManager::Request& r) { log.push_back("back:" + Describe(r)); });
        manager.ChangeViewSettings.Subscribe(
            [this](const UIManager::Request& r) { log.push_back("settings:" + Describe(r)); });
        manager.ChangeViewMoney.Subscribe(
            [this](const UIManager::Request& r) { log.push_back("money:" + Describe(r)); });
        manager.ChangeView.Subscribe([this] { log.push_back("view"); });
    }
    std::vector<std::string> log;
};

// Builds a request in which just the show type is chosen; it converts to the optional that
// ShowScreen takes.
UIManager::ElementState State(EnTypeShow show) {
    return UIManager::ElementState().SetShow(show);
}

TEST(UIManagerTest, ShowsTheMainScreenWhenTheSceneStartsWithTheMenuRequests) {
    UiShellScene scene(false);
    // Subscribed before the first frame, because that frame shows the main screen and sends its
    // requests.
    Published published(*scene.manager);
    scene.Frame();
    EXPECT_EQ(scene.manager->CurrentScreen(), scene.mainScreen);
    EXPECT_TRUE(scene.manager->IsSelectedMainScreen());
    EXPECT_EQ(published.log,
              (std::vector<std::string>{"back:HIDE", "settings:SHOW", "money:CUSTOM", "view"}));
}

TEST(UIManagerTest, EachScreenPublishesItsTopBarRequestsInOrder) {
    struct Case {
        const char* name;
        // The fields follow the parameters of ShowScreen: back, money, settings. The manager
        // publishes in another order: back, settings, money, then the view. The last case uses
        // HIDE for money alone, so a swap of money and settings would show in the log.
        UIManager::Request back, money, settings;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"game screen: nothing",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {"back:none", "settings:none", "money:none", "view"}},
        {"shop: money with the get-coins button",
         std::nullopt,
         State(EnTypeShow::CUSTOM),
         std::nullopt,
         {"back:none", "settings:none", "money:CUSTOM", "view"}},
        {"after-level: the balance only",
         std::nullopt,
         State(EnTypeShow::SHOW),
         std::nullopt,
         {"back:none", "settings:none", "money:SHOW", "view"}},
        {"all three",
         State(EnTypeShow::SHOW),
         State(EnTypeShow::HIDE),
         State(EnTypeShow::SHOW),
         {"back:SHOW", "settings:SHOW", "money:HIDE", "view"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiShellScene scene;
        Published published(*scene.manager);
        UIManager::ShowScreen(scene.gameScreen, c.back, c.money, c.settings);
        // Compared without a frame in between, so the requests have to be sent inside the call and
        // not when the fade ends.
        EXPECT_EQ(published.log, c.expected);
        EXPECT_EQ(scene.manager->CurrentScreen(), scene.gameScreen);
        EXPECT_FALSE(scene.manager->IsSelectedMainScreen());
    }
    // Back home: the banner hides and the menu's requests come again.
    UiShellScene scene;
    UIManager::ShowScreen(scene.gameScreen, std::nullopt, std::nullopt, std::nullopt);
    // Lets the change to the game screen finish, so that the log below holds just the way back.
    scene.Seconds(0.5);
    Published published(*scene.manager);
    UIManager::BackToMainScreen();
    EXPECT_EQ(published.log,
              (std::vector<std::string>{"back:HIDE", "settings:SHOW", "money:CUSTOM", "view"}));
}

TEST(UIManagerTest, AScreenChangeFadesTheOldOutAndTheNewInAndCallsBackOnceItHasAppeared) {
    UiShellScene scene;
    scene.Seconds(0.5);
    ASSERT_TRUE(UiShellScene::Shown(scene.mainScreen));
    int appeared = 0;
    UIManager::ShowScreen(scene.gameScreen, std::nullopt, std::nullopt, std::nullopt, [&] { ++appeared; });
    // The new screen is active from the start, since it fades in while the old one fades out.
    EXPECT_TRUE(scene.gameScreen->ActiveSelf());
    scene.Frames(5);
    // Midway both screens are partly visible, and the callback has to wait for the new one to
    // appear fully.
    EXPECT_EQ(appeared, 0);
    EXPECT_GT(UiShellScene::Alpha(scene.gameScreen), 0.0f);
    EXPECT_LT(UiShellScene::Alpha(scene.mainScreen), 1.0f);
    scene.Seconds(0.5);
    EXPECT_EQ(appeared, 1);
    EXPECT_TRUE(UiShellScene::Shown(scene.gameScreen));
    EXPECT_FALSE(scene.mainScreen->ActiveSelf());
}

TEST(UIManagerTest, WindowsStackWithOnlyTheTopOneShownOverTheDimLayer) {
    UiShellScene scene;
    scene.Seconds(0.5);
    int views = 0;
    // Counts every change of view: two windows opened and two closed make the 4 expected below.
    scene.manager->ChangeView.Subscribe([&] { ++views; });

    UIManager::ShowWindow(scene.windowA);
    scene.Seconds(0.5);
    UIManager::ShowWindow(scene.windowB);
    scene.Seconds(0.5);
    EXPECT_EQ(scene.manager->GetCountWindowInStack(), 2);
    EXPECT_EQ(scene.manager->TopWindow(), scene.windowB);
    EXPECT_TRUE(UiShellScene::Shown(scene.windowB));
    // The covered window is deactivated but keeps its place in the stack, so it can return later.
    EXPECT_FALSE(scene.windowA->ActiveSelf());
    EXPECT_TRUE(UiShellScene::Shown(scene.blackout));
    EXPECT_EQ(scene.manager->CurrentScreen(), scene.mainScreen) << "windows leave the screen alone";

    UIManager::HideWindow();
    scene.Seconds(0.5);
    EXPECT_EQ(scene.manager->GetCountWindowInStack(), 1);
    EXPECT_FALSE(scene.windowB->ActiveSelf());
    EXPECT_TRUE(UiShellScene::Shown(scene.windowA)) << "the window below comes back";
    // The dim layer stays while one window is left.
    EXPECT_TRUE(UiShellScene::Shown(scene.blackout));

    UIManager::HideWindow();
    scene.Seconds(0.5);
    EXPECT_EQ(scene.manager->GetCountWindowInStack(), 0);
    EXPECT_FALSE(scene.windowA->ActiveSelf());
    EXPECT_FALSE(scene.blackout->ActiveSelf()) << "the dim layer goes with the last window";
    EXPECT_EQ(views, 4);

    // With the stack empty both calls must do nothing and publish nothing, so a caller need not
    // check the count first.
    UIManager::HideWindow();
    UIManager::HideAllWindows();
    EXPECT_EQ(views, 4) << "closing with no window open changes nothing";
}

TEST(UIManagerTest, HideAllWindowsEmptiesTheStackAndTheDimLayer) {
    UiShellScene scene;
    UIManager::ShowWindow(scene.windowA);
    scene.Seconds(0.5);
    UIManager::ShowWindow(scene.windowB);
    scene.Seconds(0.5);
    // Window A is already hidden under B here. It must stay hidden, and not come back as it would
    // after a single HideWindow().
    UIManager::HideAllWindows();
    scene.Seconds(0.5);
    EXPECT_EQ(scene.manager->GetCountWindowInStack(), 0);
    EXPECT_FALSE(scene.windowA->ActiveSelf());
    EXPECT_FALSE(scene.windowB->ActiveSelf());
    EXPECT_FALSE(scene.blackout->ActiveSelf());
}

TEST(UIManagerTest, TheSharedBackgroundFollowsTheScreensThatAskForIt) {
    UiShellScene scene;
    auto* shopPicture = scene.shopScreen->AddComponent<ScreenBackground>();
    // The component carries only the name of a picture; the manager shows it on the one background
    // object shared by the screens.
    shopPicture->sprite = "sprites/Shop.png";
    auto* gamePicture = scene.gameScreen->AddComponent<ScreenBackground>();
    gamePicture->sprite = "sprites/Game.png";
    scene.Seconds(0.5);
    ASSERT_FALSE(scene.background->ActiveSelf()) << "the main screen has none";

    UIManager::ShowScreen(scene.shopScreen, std::nullopt, std::nullopt, std::nullopt);
    scene.Seconds(0.5);
    EXPECT_TRUE(UiShellScene::Shown(scene.background));
    EXPECT_EQ(scene.background->GetComponent<engine::Image>()->sprite, "sprites/Shop.png");

    UIManager::ShowScreen(scene.gameScreen, std::nullopt, std::nullopt, std::nullopt);
    // No frame has run since the call, so the picture is replaced at once while the background
    // stays fully visible. A fade here would let the background blink.
    EXPECT_EQ(UiShellScene::Alpha(scene.background), 1.0f)
        << "between two with a picture only the picture changes";
    EXPECT_EQ(scene.background->GetComponent<engine::Image>()->sprite, "sprites/Game.png");
    scene.Seconds(0.5);
    EXPECT_TRUE(UiShellScene::Shown(scene.background));

    // The main screen asks for no picture, so the background fades out and is deactivated.
    UIManager::BackToMainScreen();
    scene.Seconds(0.5);
    EXPECT_FALSE(scene.background->ActiveSelf());
}

TEST(UIManagerTest, InputIsBlockedWhileATransitionRunsAndGivenBackAtItsEnd) {
    // Built with false so that the button and its handler exist before the first frame starts the
    // main screen's fade.
    UiShellScene scene(false);
    engine::Button* start = scene.AddButton(scene.mainScreen, "Start");
    int clicks = 0;
    start->onClick.Subscribe([&] { ++clicks; });
    scene.Frame();
    // The main screen fades in over 0.2 s: a tap in that time does nothing.
    EXPECT_FALSE(scene.rootGroup->interactable);
    scene.Tap({540.0f, 960.0f});
    EXPECT_EQ(clicks, 0);
    scene.Seconds(0.5);
    EXPECT_TRUE(scene.rootGroup->interactable);
    // The same tap as before now counts, which shows that the first was stopped by the block and
    // did not miss the button.
    scene.Tap({540.0f, 960.0f});
    EXPECT_EQ(clicks, 1);
    // A window's pop blocks it again, until the window is in place.
    UIManager::ShowWindow(scene.windowA);
    // The block is taken inside the call, leaving no frame in which a second tap could get
    // through.
    EXPECT_FALSE(scene.rootGroup->interactable);
    scene.Seconds(0.5);
    EXPECT_TRUE(scene.rootGroup->interactable);
}

TEST(UIManagerTest, AnOlderNotificationTimerHidesANewerText) {
    UiShellScene scene;
    // Every message starts its own timer, and a newer one does not cancel the older. The second
    // message comes at 0.6 s, is still visible at 0.9 s and is gone by 1.3 s, although its own
    // second would last until 1.6 s.
    scene.manager->timeNotification = 1.0f;
    scene.Seconds(0.5);
    UIManager::ShowNotification("Not enough coins");
    scene.Seconds(0.6);
    UIManager::ShowNotification("Video not ready");
    EXPECT_EQ(scene.bannerText->text, "Video not ready");
    scene.Seconds(0.3);
    EXPECT_TRUE(UiShellScene::Shown(scene.banner));
    // 1 s after the first message its timer hides the banner, 0.6 s into the second one's time.
    scene.Seconds(0.4);
    EXPECT_FALSE(scene.banner->ActiveSelf());
    // Hiding the banner leaves its text as it was.
    EXPECT_EQ(scene.bannerText->text, "Video not ready");
}

TEST(UIManagerTest, ANotificationHidesItselfAlsoWhileTheGameIsPaused) {
    UiShellScene scene;
    scene.Seconds(0.5);
    scene.world.time.SetTimeScale(0.0f);
    UIManager::ShowNotification("Paused");
    // The extra half second covers the fades around the time the message is shown. The timer must
    // run in real time, as the time scale is zero.
    scene.Seconds(scene.manager->timeNotification + 0.5);
    EXPECT_FALSE(scene.banner->ActiveSelf());
}

TEST(UIManagerTest, ACloseButtonClosesTheTopWindowEvenWhenItsOwnWindowIsBelow) {
    UiShellScene scene;
    // The button sits on window A, but Close() acts on the top of the stack, so B is the one that
    // goes. The button's own event still fires once.
    auto* close = scene.windowA->AddComponent<UtilitCloseWindow>();
    int extra = 0;
    close->closeEvent.Subscribe([&] { ++extra; });
    UIManager::ShowWindow(scene.windowA);
    scene.Seconds(0.5);
    UIManager::ShowWindow(scene.windowB);
    scene.Seconds(0.5);
    close->Close();
    scene.Seconds(0.5);
    EXPECT_EQ(extra, 1);
    EXPECT_EQ(scene.manager->TopWindow(), scene.windowA);
    EXPECT_FALSE(scene.windowB->ActiveSelf());
}

TEST(UIManagerTest, ShowingTheCurrentScreenAgainKeepsItShownAndCallsBackAtOnce) {
    UiShellScene scene;
    UIManager::ShowScreen(scene.shopScreen, std::nullopt, std::nullopt, std::nullopt);
    scene.Seconds(0.5);
    Published published(*scene.manager);
    int appeared = 0;
    UIManager::ShowScreen(scene.shopScreen, std::nullopt, State(EnTypeShow::SHOW), std::nullopt,
                          [&] { ++appeared; });
    // Nothing has to fade in, so the callback runs inside the call. The requests are published
    // again all the same, which lets a caller change the top bar without leaving the screen.
    EXPECT_EQ(appeared, 1);
    EXPECT_EQ(published.log, (std::vector<std::string>{"back:none", "settings:none", "money:SHOW", "view"}));
    // Waits as long as a normal change takes, since a fade-out wrongly started on the same screen
    // would have hidden it by now.
    scene.Seconds(0.5);
    EXPECT_TRUE(UiShellScene::Shown(scene.shopScreen));
    EXPECT_EQ(scene.manager->CurrentScreen(), scene.shopScreen);
}

TEST(UIManagerTest, EscapeClosesTheTopWindowOnlyWhenItHasACloseButtonAndNothingMoves) {
    UiShellScene scene;
    scene.windowA->AddComponent<UtilitCloseWindow>();
    UIManager::ShowWindow(scene.windowA);
    scene.Seconds(0.5);
    UIManager::ShowWindow(scene.windowB);  // like the pause: no close button
    scene.Frame();
    scene.world.input.PressKey(engine::KeyCode::ESCAPE);
    scene.Frame();
    // Released so that the next PressKey is a new press and not a key still held down.
    scene.world.input.ReleaseKey(engine::KeyCode::ESCAPE);
    scene.Seconds(0.5);
    // Escape looks at the top window alone. The close button on A does not count while B covers
    // it.
    EXPECT_EQ(scene.manager->GetCountWindowInStack(), 2) << "B has no close button; A is covered";

    UIManager::HideWindow();
    // Two frames are too few for A to have faded in again, so the press that follows falls into
    // the transition and is ignored.
    scene.Frames(2);
    scene.world.input.PressKey(engine::KeyCode::ESCAPE);
    scene.Frame();
    scene.world.input.ReleaseKey(engine::KeyCode::ESCAPE);
    EXPECT_EQ(scene.manager->GetCountWindowInStack(), 1) << "not while A is still coming back";
    scene.Seconds(0.5);
    scene.world.input.PressKey(engine::KeyCode::ESCAPE);
    scene.Frame();
    // One frame is enough, because the window leaves the stack at once and its fade-out follows.
    EXPECT_EQ(scene.manager->GetCountWindowInStack(), 0);
}

}  // namespace
