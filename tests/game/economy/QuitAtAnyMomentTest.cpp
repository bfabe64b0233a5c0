#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/AdOverlay.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/Clock.h"
#include "engine/platform/SaveStore.h"
#include "engine/platform/TraceLog.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "game/boxes/Box.h"
#include "game/boxes/BoxAdsScreen.h"
#include "game/boxes/BoxRewardScreen.h"
#include "game/boxes/BoxesManager.h"
#include "game/economy/GetMoneyWindow.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/RouletteUI.h"
#include "game/match/GameManager.h"
#include "game/match/MainScreen.h"
#include "game/missions/MissionsManager.h"
#include "game/services/AdsManager.h"
#include "game/shop/ShopElement.h"
#include "game/shop/ShopGroup.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopScreen.h"
#include "game/ui/UIManager.h"
#include "tests/game/services/SceneVideos.h"
#include "tests/support/ChildProcess.h"

// A player quits (or the phone kills the game) at any instant of a purchase, an opening or a
// claim. Each flow below runs in a child process on a save file of its own and is ended right after
// each write it makes in turn; the save it leaves must hold either what it held before the flow or
// exactly what a flow run to its end leaves: never coins without the item, an item without the
// coins, an emptied box without its prize or a prize twice.

namespace {

namespace fs = std::filesystem;
using Economy = std::map<std::string, std::string>;

constexpr double kFrame = 1.0 / 60.0;
const engine::LocalDateTime kNoon{{2026, 12, 24}, 12 * 3600};

// The game scene from content/ on a save file, with a clock fixed at noon and, when asked, an ad
// network that fills every load with one-second videos.
class GameRun {
public:
    GameRun(const fs::path& save, const std::function<void(engine::SaveStore&)>& seed, bool videos) {
        world.random.SetSeed(1234);
        world.services.Set(std::make_unique<engine::TraceLog>(trace));
        store = world.services.Set(engine::SaveStore::Open(save));
        world.services.Set(std::make_unique<engine::AnalyticsService>(save.parent_path()));
        engine::Clock* clock = world.services.Set(std::make_unique<engine::Clock>());
        clock->SetNow(kNoon);
        clock->SetToday(kNoon.date);
        engine::ComponentRegistry registry;
        RegisterGameComponents(registry);
        world.SetContent(
            std::make_unique<engine::ContentLibrary>(TOWERBALL_CONTENT_DIR, std::move(registry)));
        world.SetPhysics(std::make_unique<engine::PhysicsWorld>());
        store->SetInt("TBTutorialComplete", 1);
        store->SetInt("TBFirstPlay", 0);
        store->SetInt("TBNumberDayReward", kNoon.date.DayOfYear());  // no daily roulette on its own
        if (seed) {
            seed(*store);
        }
        loaded = world.LoadSceneNow("Game");
        world.Tick(kFrame);
        if (videos) {
            network = InstallSceneVideos(world);
        }
        Frames(30);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Tick(kFrame);
        }
    }
    // A rewarded video watched to its end and closed.
    void WatchVideo() {
        Frames(75);
        if (network) {
            network->Overlay().RequestClose();
        }
        Frames(30);
    }
    GameManager& Game() const { return *GameManager::Instance(); }
    MainScreen& Main() const { return *Game().mainScreen.Get(); }

    std::ostringstream trace;
    engine::World world;
    engine::SaveStore* store = nullptr;
    engine::AdNetwork* network = nullptr;
    bool loaded = false;
};

// Keys (without the project prefix) a quit must never leave half-changed, less those `ignored`
// starts with.
Economy EconomyOf(const engine::SaveStore& store, const std::vector<std::string>& ignored) {
    static const char* const kPrefixes[] = {"TBMoney", "TBShop",    "TBItem",  "TBIndexSelected",
                                            "TBBox",   "TBMission", "TBCount", "TBNumberDayReward",
                                            "TBLevel"};
    Economy economy;
    for (const std::string& key : store.Keys()) {
        bool watched = false;
        for (const char* prefix : kPrefixes) {
            watched |= key.rfind(prefix, 0) == 0;
        }
        for (const std::string& prefix : ignored) {
            watched &= key.rfind("TB" + prefix, 0) != 0;
        }
        if (!watched) {
            continue;
        }
        std::string value;
        switch (store.KindOf(key).value_or(engine::StoredKind::Text)) {
            case engine::StoredKind::Integer:
                value = std::to_string(store.GetInt(key).value_or(0));
                break;
            case engine::StoredKind::Float:
                value = std::to_string(store.GetFloat(key).value_or(0.0f));
                break;
            case engine::StoredKind::Text:
                value = store.GetString(key).value_or("");
                break;
        }
        economy.emplace(key.substr(2), value);
    }
    return economy;
}

std::string Describe(const Economy& economy) {
    std::string text;
    for (const auto& [key, value] : economy) {
        text += key + "=" + value + " ";
    }
    return text;
}

int IntOf(const Economy& economy, const std::string& key, int fallback = 0) {
    const auto found = economy.find(key);
    return found == economy.end() ? fallback : std::stoi(found->second);
}

struct Flow {
    std::function<void(engine::SaveStore&)> seed;  // the save before the game starts
    bool videos = false;
    std::function<void(GameRun&)> prepare;  // not watched: getting to the flow's screen
    std::function<void(GameRun&)> act;      // every write of this is a moment to quit at
    std::vector<std::string> ignored;       // keys the flow may change on their own
};

struct Ended {
    Economy economy;
    int writes = 0;  // of the act, when it ran to its end
    bool ranToTheEnd = false;
};

class QuitAtAnyMoment : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() / ("towerball-quit-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { fs::remove_all(folder); }

    // The flow on a fresh save in a child that ends right after the act's write `stop` (0: as the
    // act starts; -1: never).
    Ended Run(const Flow& flow, int stop) const {
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path save = folder / "save.db";
        const fs::path count = folder / "writes";
        const int code = RunInChild([&] {
            GameRun run(save, flow.seed, flow.videos);
            if (!run.loaded) {
                return 2;
            }
            if (flow.prepare) {
                flow.prepare(run);
            }
            int writes = 0;
            run.store->SetWriteListener([&writes, stop] {
                if (++writes == stop) {
                    _exit(0);
                }
            });
            if (stop == 0) {
                _exit(0);
            }
            flow.act(run);
            std::ofstream(count) << writes;
            return 0;
        });
        Ended ended;
        EXPECT_EQ(code, 0) << "the child failed to run the flow";
        const auto store = engine::SaveStore::Open(save);
        ended.economy = EconomyOf(*store, flow.ignored);
        if (std::ifstream in(count); in >> ended.writes) {
            ended.ranToTheEnd = true;
        }
        return ended;
    }

    // Ends the flow after every one of its writes; returns the save before and after it.
    std::pair<Economy, Economy> ExpectOneOutcomeAtEveryMoment(const Flow& flow) const {
        const Economy before = Run(flow, 0).economy;
        const Ended full = Run(flow, -1);
        EXPECT_TRUE(full.ranToTheEnd);
        EXPECT_NE(full.economy, before) << "the flow changed nothing: " << Describe(before);
        for (int stop = 1; stop <= full.writes; ++stop) {
            const Ended ended = Run(flow, stop);
            EXPECT_TRUE(ended.economy == before || ended.economy == full.economy)
                << "quit after write " << stop << " of " << full.writes << "\n  found  "
                << Describe(ended.economy) << "\n  before " << Describe(before) << "\n  after  "
                << Describe(full.economy);
        }
        return {before, full.economy};
    }

    fs::path folder;
};

ShopElement* ShopCell(GameRun& run, int index) {
    auto* screen = run.Main().shopScreen->GetComponent<ShopScreen>();
    const auto& group = screen->currentGroups[static_cast<size_t>(index / 8)];
    return group->elements[static_cast<size_t>(index % 8)].Get();
}

void OpenShop(GameRun& run) {
    run.Main().ButtonShop();
    run.Frames(40);
}

void SeedOwnedEverything(engine::SaveStore& store) {
    for (int i = 1; i < 40; ++i) {
        store.SetInt("TBShopBall" + std::to_string(i), 1);
        store.SetInt("TBShopCharacter" + std::to_string(i), 1);
    }
}

TEST_F(QuitAtAnyMoment, BuyingForCoinsTakesTheCoinsOnlyWithTheItem) {
    Flow flow;
    flow.seed = [](engine::SaveStore& store) { store.SetInt("TBMoney", 5000); };
    flow.prepare = OpenShop;
    flow.act = [](GameRun& run) {
        ShopCell(run, 1)->Tap();
        run.Frames(30);
    };
    const auto [before, after] = ExpectOneOutcomeAtEveryMoment(flow);
    EXPECT_EQ(IntOf(after, "ShopBall1"), 1);
    EXPECT_EQ(IntOf(after, "IndexSelectedBall"), 1);
    EXPECT_LT(IntOf(after, "Money"), 5000);
    EXPECT_EQ(before.count("ShopBall1"), 0u);
}

TEST_F(QuitAtAnyMoment, TheLastVideoOfAnItemUnlocksItWithTheCountDown) {
    Flow flow;
    flow.videos = true;
    flow.seed = [](engine::SaveStore& store) { store.SetInt("TBItemBallAds2", 1); };
    flow.prepare = OpenShop;
    flow.act = [](GameRun& run) {
        ShopElement* cell = ShopCell(run, 2);
        ASSERT_EQ(cell->GetItem()->typeCost, Item::EnTypeCost::ADS);
        cell->Tap();
        run.WatchVideo();
    };
    const auto [before, after] = ExpectOneOutcomeAtEveryMoment(flow);
    EXPECT_EQ(IntOf(after, "ItemBallAds2", -1), 0);
    EXPECT_EQ(IntOf(after, "ShopBall2"), 1);
    EXPECT_EQ(IntOf(after, "IndexSelectedBall"), 2);
}

// A free box, everything owned (so coins): the slot empties with the coins stored, from the tap
// through the opening, the collect tap and the coins' flight.
TEST_F(QuitAtAnyMoment, AnOpenedBoxIsStillThereOrPaidInCoins) {
    Flow flow;
    flow.seed = [](engine::SaveStore& store) {
        SeedOwnedEverything(store);
        store.SetInt("TBMoney", 100);
        store.SetInt("TBBox0", 1);
        store.SetString("TBBox0UnlockAt", "0");
    };
    flow.act = [](GameRun& run) {
        Box* box = run.Game().boxesManager->boxes[0].Get();
        box->Tap();
        run.Frames(200);
        run.Game().boxesManager->getBoxRewardScreen->GetComponent<BoxRewardScreen>()->ButtonGet();
        run.Frames(120);
    };
    const auto [before, after] = ExpectOneOutcomeAtEveryMoment(flow);
    EXPECT_EQ(IntOf(before, "Box0"), 1);
    EXPECT_EQ(IntOf(after, "Box0"), 0);
    EXPECT_GT(IntOf(after, "Money"), 100);
}

// A locked box opened for a video, its prize made a ball: the slot empties only with the ball owned.
TEST_F(QuitAtAnyMoment, ABoxOpenedForAVideoIsStillThereOrItsItemIsOwned) {
    Flow flow;
    flow.videos = true;
    flow.seed = [](engine::SaveStore& store) {
        store.SetInt("TBBox1", 1);
        store.SetString("TBBox1UnlockAt", std::to_string(kNoon.SecondsSince({}) + 600));
    };
    flow.prepare = [](GameRun& run) {
        BoxesManager& boxes = *run.Game().boxesManager.Get();
        boxes.rewardAds.percentGetBall = 100;
        boxes.boxes[1]->Tap();
        run.Frames(40);
    };
    flow.act = [](GameRun& run) {
        run.Game().boxesManager->boxAdsScreen->GetComponent<BoxAdsScreen>()->ButtonOpen();
        run.WatchVideo();
        run.Frames(200);
    };
    const auto [before, after] = ExpectOneOutcomeAtEveryMoment(flow);
    EXPECT_EQ(IntOf(after, "Box1"), 0);
    const int ball = IntOf(after, "IndexSelectedBall");
    EXPECT_GT(ball, 0);
    EXPECT_EQ(IntOf(after, "ShopBall" + std::to_string(ball)), 1);
}

TEST_F(QuitAtAnyMoment, AClaimedMissionIsReplacedCountedAndPaidTogether) {
    Flow flow;
    flow.seed = [](engine::SaveStore& store) { store.SetInt("TBMoney", 100); };
    flow.prepare = [](GameRun&) {
        MissionSystem::Mission& mission = *MissionSystem::MissionsManager::Find()->Missions()[0];
        mission.SetCurrentValue(mission.GetTargetValue());
    };
    flow.act = [](GameRun& run) {
        MissionSystem::MissionsManager::Find()->Missions()[0]->GetReward(std::nullopt);
        run.Frames(120);
    };
    const auto [before, after] = ExpectOneOutcomeAtEveryMoment(flow);
    EXPECT_NE(after.at("Mission0"), before.at("Mission0"));
    EXPECT_EQ(IntOf(after, "CountCompleteMissions"), 1);
    EXPECT_GT(IntOf(after, "Money"), 100);
}

// The fifth claim, made on the missions screen: the chest's prize is stored with the claim and the
// count starts again, so a quit during the chest neither loses it nor opens a second one.
TEST_F(QuitAtAnyMoment, TheChestAFifthClaimFillsIsTakenWithTheClaim) {
    Flow flow;
    flow.seed = [](engine::SaveStore& store) {
        SeedOwnedEverything(store);  // a coin chest
        store.SetInt("TBMoney", 100);
        store.SetInt("TBCountCompleteMissions", 4);
    };
    flow.prepare = [](GameRun& run) {
        run.Main().ButtonMission();
        run.Frames(60);
        MissionSystem::Mission& mission = *MissionSystem::MissionsManager::Find()->Missions()[1];
        mission.SetCurrentValue(mission.GetTargetValue());
    };
    flow.act = [](GameRun& run) {
        MissionSystem::MissionsManager::Find()->Missions()[1]->GetReward(std::nullopt);
        run.Frames(480);
    };
    const auto [before, after] = ExpectOneOutcomeAtEveryMoment(flow);
    EXPECT_EQ(IntOf(after, "CountCompleteMissions", -1), 0);
    EXPECT_GE(IntOf(after, "Money") - 100, 500) << "the mission's coins and the chest's";
}

// The day's free spin, from the roulette the game opens at start: the day counts as rewarded only
// with the prize stored.
TEST_F(QuitAtAnyMoment, TheDailySpinIsPaidAndTheDayTakenAsTheWheelStarts) {
    Flow flow;
    flow.seed = [](engine::SaveStore& store) {
        store.SetInt("TBMoney", 100);
        store.SetInt("TBNumberDayReward", kNoon.date.DayOfYear() - 1);
    };
    flow.prepare = [](GameRun&) { ASSERT_EQ(UIManager::Find()->TopWindow()->name, "RouletteWindow"); };
    flow.act = [](GameRun& run) {
        run.world.Find("/UI/Windows/RouletteWindow")->GetComponent<RouletteUI>()->ButtonSpin();
        run.Frames(200);
    };
    const auto [before, after] = ExpectOneOutcomeAtEveryMoment(flow);
    EXPECT_GT(IntOf(after, "Money"), 100);
    EXPECT_EQ(IntOf(after, "NumberDayReward"), kNoon.date.DayOfYear());
}

TEST_F(QuitAtAnyMoment, CoinsForAVideoArePaidOnce) {
    Flow flow;
    flow.videos = true;
    flow.seed = [](engine::SaveStore& store) { store.SetInt("TBMoney", 100); };
    flow.prepare = [](GameRun& run) {
        UIManager::ShowWindow(run.world.Find("/UI/Windows/GetMoneyWindow"));
        run.Frames(30);
    };
    flow.act = [](GameRun& run) {
        run.world.Find("/UI/Windows/GetMoneyWindow")->GetComponent<GetMoneyWindow>()->ButtonAccept();
        run.WatchVideo();
        run.Frames(120);
    };
    const auto [before, after] = ExpectOneOutcomeAtEveryMoment(flow);
    EXPECT_EQ(IntOf(after, "Money"), 400);
}

// The last sublevel won: the level counter, the box it drops and its coins move together, from the
// goal through the win screen to the after-level screen. (The missions' progress from the sublevel
// is its own write, earned whether or not the level's reward is.)
TEST_F(QuitAtAnyMoment, AWonLevelCountsWithItsBoxAndCoins) {
    Flow flow;
    flow.seed = [](engine::SaveStore& store) {
        store.SetInt("TBMoney", 100);
        store.SetInt("TBLevel", 3);
    };
    flow.ignored = {"MissionValue"};
    flow.prepare = [](GameRun& run) {
        run.Main().ButtonStart();
        run.Frames(90);
        run.Game().SetSublevel(run.Game().countSublevelsInLevel - 1);
    };
    flow.act = [](GameRun& run) {
        run.Game().FinishGame(EnPlayingSide::ENEMY);
        run.Frames(360);
    };
    const auto [before, after] = ExpectOneOutcomeAtEveryMoment(flow);
    EXPECT_EQ(IntOf(after, "Level"), 4) << Describe(after);
    EXPECT_EQ(IntOf(after, "Box0"), 1);
    EXPECT_GT(IntOf(after, "Money"), 100);
}

}  // namespace
