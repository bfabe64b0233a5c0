#include "game/ui/UpBarManager.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/MoneyManager.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

class UpBar : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        Frames(20);
        bar = world.FindObjectOfType<UpBarManager>();
        money = MoneyManager::Find();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(money, nullptr);
    }
    engine::Text& Balance() const { return *bar->textCountMoney; }
    engine::Text& Added() const { return *bar->textCountAddMoney; }
    float AddedY() const {
        return Added().GetGameObject().GetComponent<engine::RectTransform>()->anchoredPosition.y;
    }

    UpBarManager* bar = nullptr;
    MoneyManager* money = nullptr;
};

TEST_F(UpBar, TheBalanceFollowsEveryChange) {
    EXPECT_EQ(Balance().text, "100");
    money->SetMoney(87);
    EXPECT_EQ(Balance().text, "87");
}

// A second gain while the first label is still out restarts the label from where it stands with
// the new amount; the first one never finishes its own run.
TEST_F(UpBar, ASecondGainRestartsTheAddedLabel) {
    money->SetMoney(130);
    EXPECT_EQ(Added().text, "+30");
    Frames(36);  // 0.6 s: down and waiting
    EXPECT_TRUE(Added().GetGameObject().ActiveSelf());
    EXPECT_NEAR(AddedY(), bar->downPositionAddMoneyView, 0.5f);
    money->SetMoney(180);
    EXPECT_EQ(Added().text, "+50");
    Frames(60);  // past where the first label would have left
    EXPECT_TRUE(Added().GetGameObject().ActiveSelf());
    Frames(60);
    EXPECT_FALSE(Added().GetGameObject().ActiveSelf());
    EXPECT_NEAR(AddedY(), bar->upPositionAddMoneyView, 0.5f);
}

// The flash is the scene's real colour: it reaches it and ends on white, twice over 0.2 s.
TEST_F(UpBar, NotEnoughMoneyFlashesTheBalanceInItsColour) {
    ASSERT_NE(bar->notEnoughMoneyColor, engine::Color(1.0f));
    EXPECT_FALSE(money->CheckMoney(money->Money() + 1));
    float reddest = 1.0f;
    for (int i = 0; i < 18; ++i) {
        world.Tick(1.0 / 120.0);
        reddest = std::min(reddest, bar->backgroundMoney->color.g);
    }
    EXPECT_NEAR(reddest, bar->notEnoughMoneyColor.g, 0.1f);
    Frames(10);
    EXPECT_EQ(bar->backgroundMoney->color, engine::Color(1.0f));
}

}  // namespace
