/*
 * Runs the shop inside the real game scene and checks its pages, purchases, video prices,
 * opponents' suits and arena gates. Most tests go through OpenShop, which presses the main
 * screen's button and fills the shop and screen pointers that Cell and ActiveCells rely on. Tests
 * that must prepare the catalogue or the store before the screen opens, or that never open it,
 * fetch the shop themselves. Outcomes are read from the cells' objects, from the keys in
 * SaveManager and from the recorded game and analytics events. Frames lets the scene run where a
 * screen change or an animation needs time. The two plain TEST cases call a static function and
 * need no scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/SaveManager.h"
#include "game/economy/MoneyManager.h"
#include "game/match/ColorsManager.h"
#include "game/match/MainScreen.h"
#include "game/shop/CharacterSkin.h"
#include "game/shop/ShopElement.h"
#include "game/shop/ShopGroup.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopScreen.h"
#include "game/ui/UpBarManager.h"
#include "tests/game/match/GameSceneFixture.h"
#include "tests/game/services/AnalyticsTestWorld.h"

namespace {

// The real game scene with the shop opened from the main screen's button.
class ShopTest : public GameSceneFixture {
protected:
    // ASSERT macros compile only in a function returning void, so the results are handed on
    // through the shop and screen members.
    void OpenShop() {
        shop = ShopManager::Find();
        ASSERT_NE(shop, nullptr);
        MainScreen* main = manager->mainScreen.Get();
        ASSERT_NE(main, nullptr);
        main->ButtonShop();
        // The screen gets forty frames to open before its component and cells are read.
        Frames(40);
        screen = main->shopScreen->GetComponent<ShopScreen>();
        ASSERT_NE(screen, nullptr);
    }

    // Active cells per page of the open tab.
    std::vector<int> ActiveCells() const {
        std::vector<int> counts;
        for (const auto& group : screen->currentGroups) {
            int active = 0;
            for (const auto& element : group->elements) {
                // ActiveSelf reads the cell's own flag, so the count does not depend on whether
                // the page above it is shown. Seventeen items give 8, 8 and 1.
                active += element->GetGameObject().ActiveSelf() ? 1 : 0;
            }
            counts.push_back(active);
        }
        return counts;
    }

    // Finds a cell of the open tab by its item's index, at eight cells to a page: index 9 is page
    // 9 / 8 = 1, place 9 % 8 = 1. The index must lie on a page the tab has.
    ShopElement* Cell(int index) const {
        const auto& group = screen->currentGroups[static_cast<size_t>(index / 8)];
        return group->elements[static_cast<size_t>(index % 8)].Get();
    }

    // Reads the analytics file back and returns the parameters of each event of that name as JSON
    // text, in file order. Expected values must therefore match the dumped text exactly, with the
    // index as a quoted string.
    std::vector<std::string> AnalyticsEvents(const std::string& name) const {
        std::vector<std::string> found;
        const auto* service = world.services.Get<engine::AnalyticsService>();
        for (const auto& line : AnalyticsTestWorld::Lines(service->EventsPath())) {
            if (line["event"] == name) {
                found.push_back(line["params"].dump());
            }
        }
        return found;
    }

    // Counts the recorded sound events with this key. The scene makes sounds of its own on the
    // way, so compare a count taken before an action with one taken after it.
    int SoundsPlayed(const std::string& key) const {
        int count = 0;
        for (const auto& event : Events("sound")) {
            count += event["key"] == key ? 1 : 0;
        }
        return count;
    }

    // Null until OpenShop or the test itself looks the shop up.
    ShopManager* shop = nullptr;
    // Set only by OpenShop, so Cell and ActiveCells must not be used before it.
    ShopScreen* screen = nullptr;
};

TEST_F(ShopTest, SeventeenItemsMakeThreePagesAndAStoredSelectionOfNineOpensTheSecond) {
    shop = ShopManager::Find();
    ASSERT_NE(shop, nullptr);
    // Tops the catalogue up to seventeen, one more than two full pages, and keeps the items
    // already there.
    while (shop->ballData.items.size() < 17) {
        auto item = std::make_shared<BallItem>();
        item->cost = 100;
        shop->ballData.items.emplace_back("", item);
    }
    // Both keys are written before the shop opens, because the page to start on follows from the
    // stored selection at that moment.
    SaveManager::SetKey(ShopManager::KeyOwned("Ball", 9), true);
    SaveManager::SetKey(ShopManager::KeySelected("Ball"), 9);
    OpenShop();
    EXPECT_EQ(ActiveCells(), (std::vector<int>{8, 8, 1}));
    const float width = screen->PageWidth();
    // Item 9 is on page 1, so the content lies one page width to the left; page 0 would be at 0.
    EXPECT_FLOAT_EQ(screen->contentParent->anchoredPosition.x, -width);
    EXPECT_TRUE(Cell(9)->selected->ActiveSelf());
    EXPECT_FALSE(Cell(0)->selected->ActiveSelf());

    // Sixteen make two full pages.
    shop->ballData.items.resize(16);
    // Tapping the open tab does nothing, so the test leaves the balls' tab and comes back to have
    // its pages laid out for the shortened catalogue.
    screen->ButtonTab(1);
    screen->ButtonTab(0);
    EXPECT_EQ(ActiveCells(), (std::vector<int>{8, 8}));
}

TEST_F(ShopTest, AVideoItemCountsDownAndOpensAfterItsLastVideo) {
    OpenShop();
    ShopElement* cell = Cell(2);  // the third ball is priced in videos
    ASSERT_EQ(cell->GetItem()->typeCost, Item::EnTypeCost::ADS);
    // The price is changed on a copy that takes the item's slot, so the loaded item stays as it
    // was and the other fields carry over. The cell must be refreshed afterwards to show the new
    // price.
    auto item = std::make_shared<BallItem>(*static_cast<const BallItem*>(cell->GetItem()));
    item->cost = 3;
    shop->ballData.items[2] = engine::Asset<BallItem>("", item);
    screen->UpdateSelectedInAllElements();
    EXPECT_EQ(cell->costView->text, "3");
    // Reports a finished video straight to the cell, so the test needs no ad to play. The count
    // goes 3, 2, 1, and the third call opens the item.
    cell->CompleteShowAds();
    EXPECT_EQ(cell->costView->text, "2");
    cell->CompleteShowAds();
    EXPECT_EQ(cell->costView->text, "1");
    EXPECT_FALSE(cell->IsOpen());
    // Videos watched on the way are not purchases: the event is expected once, when the item
    // opens.
    EXPECT_TRUE(AnalyticsEvents("BuyItemBall").empty());
    cell->CompleteShowAds();
    EXPECT_TRUE(cell->IsOpen());
    EXPECT_EQ(ShopManager::SelectedIndex("Ball"), 2);
    EXPECT_EQ(AnalyticsEvents("BuyItemBall"), (std::vector<std::string>{R"({"Index":"2"})"}));
}

TEST_F(ShopTest, AVideoItemOfCostZeroOrOneOpensAfterOneVideo) {
    OpenShop();
    for (int cost : {0, 1}) {
        SCOPED_TRACE(cost);
        // Each cost gets its own cell, so opening the first cannot affect the second. Index 8 is
        // also the first cell of the second page.
        const int index = cost == 0 ? 5 : 8;
        auto item = std::make_shared<BallItem>(*static_cast<const BallItem*>(shop->ballData.Get(index)));
        item->typeCost = Item::EnTypeCost::ADS;
        item->cost = cost;
        shop->ballData.items[static_cast<size_t>(index)] = engine::Asset<BallItem>("", item);
        screen->UpdateSelectedInAllElements();
        ShopElement* cell = Cell(index);
        // Even at cost zero the item must start closed; it takes one video to open it.
        ASSERT_FALSE(cell->IsOpen());
        cell->CompleteShowAds();
        EXPECT_TRUE(cell->IsOpen());
    }
}

TEST_F(ShopTest, TappingTheOpenTabDoesNothingNotEvenTheSound) {
    OpenShop();
    screen->ButtonTab(1);
    Frames(2);
    // Taken after the first change of tab, which makes the tap sound itself; only a later rise
    // would count against the second tap.
    const int taps = SoundsPlayed("tap");
    ASSERT_GT(taps, 0) << "opening the shop and a tab taps";
    // Finding the same page object after the second tap shows that the pages were not replaced.
    const auto* first = screen->currentGroups.front().Get();
    screen->ButtonTab(1);
    Frames(2);
    EXPECT_EQ(SoundsPlayed("tap"), taps);
    EXPECT_EQ(screen->currentGroups.front().Get(), first);
    EXPECT_EQ(screen->currentIndex, 1);
}

TEST_F(ShopTest, BuyingForCoinsSelectsTheItemAndUnmarksTheFormerCell) {
    OpenShop();
    MoneyManager* money = MoneyManager::Instance();
    money->SetMoney(1000);
    ShopElement* cell = Cell(1);
    // Read from the catalogue before the tap, so the sums below follow the item's price, provided
    // 1000 coins cover it.
    const int price = cell->GetItem()->cost;
    ASSERT_EQ(cell->GetItem()->typeCost, Item::EnTypeCost::MONEY);
    ASSERT_TRUE(Cell(0)->selected->ActiveSelf());
    cell->Tap();
    EXPECT_EQ(money->Money(), 1000 - price);
    EXPECT_TRUE(cell->IsOpen());
    EXPECT_TRUE(cell->selected->ActiveSelf());
    EXPECT_FALSE(Cell(0)->selected->ActiveSelf());
    EXPECT_FALSE(cell->costBackground->ActiveSelf());
    EXPECT_EQ(AnalyticsEvents("BuyItemBall"), (std::vector<std::string>{R"({"Index":"1"})"}));
    const auto purchases = Events("purchase");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0]["tab"], "balls");
    EXPECT_EQ(purchases[0]["item"], 1);
    EXPECT_EQ(purchases[0]["price"], price);
    EXPECT_EQ(purchases[0]["currency"], "coins");
    EXPECT_EQ(Events("money").back()["source"], "shop");
    EXPECT_EQ(Events("money").back()["change"], -price);
    // The display ball wears it at once.
    const auto* renderer = shop->spawnedBall->GetComponentInChildren<engine::MeshRenderer>();
    // Compares the material objects themselves, not their colours.
    EXPECT_EQ(renderer->SharedMaterial(), shop->ballData.Get(1)->material.Shared());

    // Too poor: nothing changes.
    money->SetMoney(0);
    Cell(3)->Tap();
    EXPECT_FALSE(Cell(3)->IsOpen());
    EXPECT_EQ(ShopManager::SelectedIndex("Ball"), 1);
}

// A purchase is a moment: the cell pops, the display ball bounces round in a burst. A tap
// without the coins wobbles the cell and makes the coin pill jump, and leaves both as they were.
TEST_F(ShopTest, APurchasePopsAndAnUnaffordableTapShakesAndPointsAtTheCoins) {
    OpenShop();
    MoneyManager* money = MoneyManager::Instance();
    money->SetMoney(1000);
    ShopElement* bought = Cell(1);
    const engine::Transform& ball = shop->spawnedBall->GetTransform();
    // Counted before the tap, so that particle systems already in the scene are not taken for the
    // burst.
    const size_t particlesBefore = world.FindObjectsOfType<engine::ParticleSystem>().size();
    bought->Tap();
    float cellLargest = 1.0f;
    const float ballAtRest = shop->spawnScale;  // the ball on show is the prize ball scaled down
    float ballLargest = ballAtRest;
    bool burst = false;
    // The pop and the burst pass within these frames, so the largest values are gathered frame by
    // frame; a single look at the end would find everything at rest again.
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        cellLargest = std::max(cellLargest, bought->GetTransform().LocalScale().x);
        ballLargest = std::max(ballLargest, ball.LocalScale().x);
        burst = burst || world.FindObjectsOfType<engine::ParticleSystem>().size() > particlesBefore;
    }
    EXPECT_GT(cellLargest, 1.1f);
    // Measured against the ball's own resting scale: at a rest of 0.5 the peak would have to pass
    // 0.55.
    EXPECT_GT(ballLargest, 1.1f * ballAtRest);
    EXPECT_TRUE(burst);
    EXPECT_FLOAT_EQ(bought->GetTransform().LocalScale().x, 1.0f) << "and settles";
    EXPECT_FLOAT_EQ(ball.LocalScale().x, ballAtRest);

    money->SetMoney(0);
    ShopElement* dear = Cell(3);
    engine::GameObject* pill = world.FindObjectOfType<UpBarManager>()->moneyParent.Get();
    ASSERT_NE(pill, nullptr);
    dear->Tap();
    float turned = 0.0f;
    float pillLargest = 1.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        // The cell may tilt to either side, hence the absolute value. The angle is in radians, and
        // the five degrees asked for below are about 0.087.
        turned = std::max(turned, std::abs(glm::eulerAngles(dear->GetTransform().LocalRotation()).z));
        pillLargest = std::max(pillLargest, pill->GetTransform().LocalScale().x);
    }
    EXPECT_GT(turned, glm::radians(5.0f));
    EXPECT_GT(pillLargest, 1.1f);
    EXPECT_NEAR(glm::eulerAngles(dear->GetTransform().LocalRotation()).z, 0.0f, 1e-4f)
        << "and stands upright";
    EXPECT_FLOAT_EQ(pill->GetTransform().LocalScale().x, 1.0f);
    EXPECT_FALSE(dear->IsOpen());
}

TEST_F(ShopTest, AnItemWonWhileTheShopWasClosedShowsAsOwnedOnReopening) {
    OpenShop();
    screen->ButtonBack();
    Frames(40);
    // Written straight to the store while the shop is closed, without telling the screen, so the
    // cells can only be right if reopening reads the store again.
    SaveManager::SetKey(ShopManager::KeyOwned("Ball", 4), true);
    SaveManager::SetKey(ShopManager::KeySelected("Ball"), 4);
    manager->mainScreen->ButtonShop();
    Frames(40);
    EXPECT_TRUE(Cell(4)->IsOpen());
    EXPECT_FALSE(Cell(4)->costBackground->ActiveSelf());
    EXPECT_TRUE(Cell(4)->selected->ActiveSelf());
    EXPECT_FALSE(Cell(0)->selected->ActiveSelf());
}

TEST(ShopOpponentTest, OpponentsNeverDrawThePlayersCharacter) {
    // r is the number drawn and selected is the player's own character. A draw equal to the
    // player's moves on by one and wraps round: 11 of 12 becomes 0, 4 becomes 5, while 3 against 7
    // stays 3.
    struct Case {
        int r, selected, count, expected;
    };
    const Case cases[] = {
        {11, 11, 12, 0},  // the last one drawn: the first instead
        {0, 0, 1, 0},     // only one character: that one
        {4, 4, 12, 5},
        {3, 7, 12, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShopManager::OpponentCharacter(c.r, c.selected, c.count), c.expected)
            << c.r << " " << c.selected << " " << c.count;
    }
}

TEST_F(ShopTest, BotsWearAnotherCharacterThanThePlayers) {
    shop = ShopManager::Find();
    ASSERT_NE(shop, nullptr);
    SaveManager::SetKey(ShopManager::KeySelected("Character"), 11);
    const auto selected = shop->characterData.Get(11)->material.Shared();
    engine::GameObject* bot = world.CreateObject("Bot");
    auto* skin = bot->AddComponent<CharacterSkin>();
    auto* body = world.CreateObject("Body", bot)->AddComponent<engine::MeshRenderer>();
    // A bare object with a skin and one body renderer is enough of a bot here; the suit given to
    // it is read back from this renderer.
    skin->body.emplace_back(body);
    // The draw is random, so one try proves little. Among twelve characters, 200 plain draws would
    // all miss the player's own with a chance of about three in a hundred million.
    for (int i = 0; i < 200; ++i) {
        shop->SetRandomCharacterItem(*bot);
        ASSERT_NE(body->SharedMaterial(), selected);
    }
}

TEST(ShopOpponentTest, OpponentsPassOverSuitsInThePlayersSideColour) {
    // alike has one flag for each character, so its length also gives their number. In the third
    // row the draw 1 is the player's own and 2 is alike, which leaves 3.
    struct Case {
        int r, selected;
        std::vector<bool> alike;
        int expected;
    };
    const Case cases[] = {
        {2, 0, {false, false, true, false}, 3},  // the drawn suit is alike: the next one
        {3, 0, {false, false, false, true}, 1},  // round the end, past the player's own
        {1, 1, {false, false, true, false}, 3},  // the player's own, then an alike one
        {1, 0, {false, false, false, false}, 1},
        {1, 0, {false, true, true, true}, 1},  // nothing else left: the plain rule
        {0, 0, {false}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShopManager::OpponentCharacter(c.r, c.selected, c.alike), c.expected)
            << c.r << " " << c.selected;
    }
}

// With the real catalogue and every colour pair the menu can draw, on either side.
TEST_F(ShopTest, NoOpponentWearsTheColourOfThePlayersSide) {
    shop = ShopManager::Find();
    ASSERT_NE(shop, nullptr);
    ColorsManager& colours = *manager->colorsManager;
    engine::GameObject* bot = world.CreateObject("Bot");
    auto* skin = bot->AddComponent<CharacterSkin>();
    auto* body = world.CreateObject("Body", bot)->AddComponent<engine::MeshRenderer>();
    skin->body.emplace_back(body);
    // Without a pair the loops below would check nothing and the test would pass.
    ASSERT_FALSE(colours.pairs.empty());
    for (const ColorsManager::ColorsPair& pair : colours.pairs) {
        for (const engine::Color side : {pair.firstColor, pair.secondColor}) {
            // The current first colour is the player's side, so each colour of a pair takes its
            // turn there. The change is made on the scene's own colour manager, which the shop
            // consults when it dresses the bot.
            colours.CurrentColor.firstColor = side;
            for (int i = 0; i < 40; ++i) {
                shop->SetRandomCharacterItem(*bot);
                ASSERT_NE(body->SharedMaterial(), nullptr);
                ASSERT_FALSE(ColorsManager::LookAlike(body->SharedMaterial()->Color(), side))
                    << "suit " << body->SharedMaterial()->Color().r << ","
                    << body->SharedMaterial()->Color().g << "," << body->SharedMaterial()->Color().b
                    << " side " << side.r << "," << side.g << "," << side.b;
            }
        }
    }
}

TEST_F(ShopTest, AnArenaChangesOnlyTheSecondMaterialOfTheGates) {
    shop = ShopManager::Find();
    ASSERT_NE(shop, nullptr);
    ASSERT_FALSE(shop->gateMeshes.empty());
    const AreaItem* area = shop->areaData.Get(2);
    std::vector<std::vector<std::shared_ptr<const engine::Material>>> before;
    for (const auto& gate : shop->gateMeshes) {
        // The materials must be noted before SetItem, as it changes the gates in place.
        before.push_back(gate->SharedMaterials());
    }
    area->SetItem();
    for (size_t i = 0; i < shop->gateMeshes.size(); ++i) {
        const auto after = shop->gateMeshes[i]->SharedMaterials();
        // The number of materials must stay the same, and a gate needs at least two: slot 0 keeps
        // its own and slot 1 takes the arena's.
        ASSERT_EQ(after.size(), before[i].size());
        EXPECT_EQ(after[0], before[i][0]);
        EXPECT_EQ(after[1], area->gateMaterial.Shared());
    }
    EXPECT_EQ(shop->areaMeshes.front()->SharedMaterial(), area->areaMaterial.Shared());
}

// A hand-edited store: a selection past the catalogue (or below it) opens the first page with item 0
// selected, and video counts outside 0..the item's cost read as the nearest of those.
TEST_F(ShopTest, StoredValuesTheCatalogueDoesNotAllowReadAsTheNearestSoundOnes) {
    shop = ShopManager::Find();
    // The item's cost is the upper limit for its stored video count, so it is read from the
    // catalogue and not written out as a number.
    const int videos = shop->ballData.Get(2)->cost;
    ASSERT_EQ(shop->ballData.Get(2)->typeCost, Item::EnTypeCost::ADS);
    SaveManager::SetKey(ShopManager::KeySelected("Ball"), 99);
    SaveManager::SetKey(ShopManager::KeySelected("Character"), -4);
    SaveManager::SetKey(ShopManager::KeyAdsLeft("Ball", 2), 1000);
    OpenShop();
    // A selection past the end falls back to item 0, not to the last item, so 99 and -4 both read
    // as 0.
    EXPECT_EQ(ShopManager::SelectedIndex("Ball"), 0);
    EXPECT_EQ(ShopManager::SelectedIndex("Character"), 0);
    EXPECT_FLOAT_EQ(screen->contentParent->anchoredPosition.x, 0.0f);
    EXPECT_TRUE(Cell(0)->selected->ActiveSelf());
    EXPECT_EQ(ActiveCells().front(), 8);
    EXPECT_EQ(Cell(2)->AdsLeft(), videos);
    EXPECT_EQ(Cell(2)->costView->text, std::to_string(videos));
    // Written with the shop already open and no refresh after it: AdsLeft is expected to read the
    // store at each call and raise -7 to 0.
    SaveManager::SetKey(ShopManager::KeyAdsLeft("Ball", 2), -7);
    EXPECT_EQ(Cell(2)->AdsLeft(), 0);
}

}  // namespace
