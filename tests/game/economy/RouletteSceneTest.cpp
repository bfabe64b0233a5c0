/*
 * Opens the roulette window in the loaded game scene and checks that the wheel's angle, the money
 * paid and the numbers on screen agree. The fixture steps frames until the window is up, then a
 * test either sets the wheel's angle itself or calls ButtonSpin and steps past the spin. The
 * expected prize is read through GetIndexSection from the stopped wheel, so the spin tests hold
 * for whichever sector comes up.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/RouletteUI.h"
#include "game/economy/RouletteWindow.h"
#include "game/ui/UIManager.h"
#include "game/ui/UpBarManager.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

class RouletteScene : public GameSceneFixture {
protected:
    // The base SetUp must come first, because the lookups need its world. A failed ASSERT here
    // keeps the test body from running, so the tests use window and roulette without null checks.
    void SetUp() override {
        GameSceneFixture::SetUp();
        Frames(30);
        window = world.Find("/UI/Windows/RouletteWindow");
        ASSERT_NE(window, nullptr);
        UIManager::ShowWindow(window);
        Frames(30);
        roulette = window->GetComponent<RouletteUI>();
        ASSERT_NE(roulette, nullptr);
    }

    // The prize label nearest the pointer (straight up from the hub) at the wheel's turn.
    std::string PrizeUnderPointer() const {
        const engine::Transform& wheel = *roulette->circle.Get();
        std::string best;
        float highest = -1e9f;
        for (size_t i = 0; i < wheel.ChildCount(); ++i) {
            const engine::GameObject& label = wheel.GetChild(i)->GetGameObject();
            const auto* rect = label.GetComponent<engine::RectTransform>();
            const auto* text = label.GetComponent<engine::Text>();
            if (!rect || !text) {
                continue;
            }
            // Only the wheel's rotation is applied, so the result is the label's direction from
            // the hub.
            const glm::vec3 at = wheel.LocalRotation() * glm::vec3(rect->anchoredPosition, 0.0f);
            // Dividing by the length gives the cosine of the angle from straight up: 1 at the
            // pointer, about 0.71 at 45 degrees. Labels at different radii therefore compare
            // fairly.
            const float up = at.y / glm::length(at);
            if (up > highest) {
                highest = up;
                best = text->text;
            }
        }
        return best;
    }

    engine::GameObject* window = nullptr;
    RouletteUI* roulette = nullptr;
};

TEST_F(RouletteScene, ThePrizeUnderThePointerIsTheSectorThatPays) {
    ASSERT_EQ(roulette->sections.size(), 8u);
    // Every fifth degree, none on a border (there two labels are equally near).
    for (int degrees = 2; degrees < 360; degrees += 5) {
        // 1800 is five whole turns, so 1802 degrees must select the same sector as 2.
        roulette->circle->SetLocalEulerAngles({0.0f, 0.0f, static_cast<float>(degrees + 1800)});
        const int k = roulette->GetIndexSection();
        // Fatal, because a negative index would become a huge one in the cast below.
        ASSERT_GE(k, 0);
        EXPECT_EQ(PrizeUnderPointer(), std::to_string(roulette->sections[static_cast<size_t>(k)].reward))
            << degrees << " degrees";
    }
}

TEST_F(RouletteScene, TheFreeSpinPaysItsSectorIntoTheWindowsCounterAndShowsTheGain) {
    const int before = MoneyManager::Find()->Money();
    EXPECT_FALSE(roulette->viewButtonClose->ActiveSelf());
    roulette->ButtonSpin();
    // Seconds become frames at 60 per second, so a 4 second spin would wait 240 + 120 = 360
    // frames.
    Frames(static_cast<int>(roulette->timeRotateEffect * 60.0f) +
           120);  // the spin, the coins and their flight
    const int prize = roulette->sections[static_cast<size_t>(roulette->GetIndexSection())].reward;
    EXPECT_EQ(MoneyManager::Find()->Money(), before + prize);
    const auto* view = window->GetComponent<RouletteWindow>();
    EXPECT_EQ(view->textMoney->text, std::to_string(before + prize));
    EXPECT_EQ(view->textCountAddMoney->text, "+" + std::to_string(prize));
    EXPECT_TRUE(view->textCountAddMoney->GetGameObject().ActiveSelf());
    EXPECT_TRUE(roulette->viewButtonClose->ActiveSelf());
    EXPECT_TRUE(roulette->viewButtonSpinAds->ActiveSelf());
    EXPECT_FALSE(roulette->viewButtonSpinFree->ActiveSelf());
}

// The prize's coins fly over the window into its counter, and land and pay even when the window
// is closed while they are in the air.
TEST_F(RouletteScene, ThePrizeCoinsFlyIntoTheCounterAndPayAfterAClosedWindow) {
    // The coins' parent sits beside the windows, not inside RouletteWindow.
    const engine::GameObject* coins = world.Find("/UI/RouletteCoins");
    ASSERT_NE(coins, nullptr);
    const int before = MoneyManager::Find()->Money();
    roulette->ButtonSpin();
    const float spin = roulette->timeRotateEffect;
    Frames(static_cast<int>(spin * 60.0f) + 20);  // stopped, coins bursting
    EXPECT_GT(coins->Children().size(), 0u) << "no coin flies";
    // Stored as the wheel starts; the counter only shows the coins once they land.
    EXPECT_EQ(MoneyManager::Find()->ShownMoney(), before) << "shown before the coins burst";
    // Closed while coins are still in flight, as the child count above has just shown.
    UIManager::HideWindow();
    Frames(120);
    EXPECT_EQ(UIManager::Find()->TopWindow(), nullptr);
    EXPECT_TRUE(coins->Children().empty()) << "every coin landed";
    const int prize = roulette->sections[static_cast<size_t>(roulette->GetIndexSection())].reward;
    EXPECT_EQ(MoneyManager::Find()->Money(), before + prize);
    EXPECT_EQ(MoneyManager::Find()->ShownMoney(), before + prize);
}

}  // namespace
