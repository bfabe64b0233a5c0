#include "game/autoplay/SublevelTally.h"

#include <gtest/gtest.h>

#include "game/autoplay/PlayerAutopilot.h"
#include "game/match/MainScreen.h"
#include "game/missions/MissionsManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

class SublevelTallyGame : public GameSceneFixture {};

struct EndCase {
    const char* name;
    int sublevel;            // played from the start of this sublevel
    EnPlayingSide loseSide;  // what the finish zone reports
    EnSublevelResult expected;
    int levelsEnded;  // by this sublevel
};

TEST_F(SublevelTallyGame, TellsWinsLossesAndTheEndOfALevelFromTheGamesState) {
    // The side given is the loser, so ENEMY means that the player won. A win ends the level only
    // on the last sublevel, index 2, while the loss on sublevel 1 ends it at once.
    const EndCase cases[] = {
        {"first sublevel won", 0, EnPlayingSide::ENEMY, EnSublevelResult::WIN, 0},
        {"last sublevel won", 2, EnPlayingSide::ENEMY, EnSublevelResult::WIN, 1},
        {"sublevel lost", 1, EnPlayingSide::PLAYER, EnSublevelResult::LOSE, 1},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one manager, so each goes back to the start of a level and gives the end
        // of the previous case time to settle.
        manager->ResetLevel();
        Frames(60);
        const int level = manager->Level();
        manager->SetSublevel(c.sublevel);
        manager->StartGame();
        SublevelTally tally;
        Frames(30);
        EXPECT_FALSE(tally.AfterFrame(world).has_value());
        // Read before the finish and compared with the tally's seconds after one more tick: the
        // level time must not run on once the sublevel is over.
        const float played = manager->levelTime;
        manager->FinishGame(c.loseSide);
        world.Tick(kFrame);
        const auto ended = tally.AfterFrame(world);
        ASSERT_TRUE(ended.has_value());
        EXPECT_EQ(ended->level, level);
        EXPECT_EQ(ended->sublevel, c.sublevel);
        EXPECT_EQ(ended->result, c.expected);
        EXPECT_NEAR(ended->seconds, played, 1e-4);
        EXPECT_EQ(tally.LevelsEnded(), c.levelsEnded);
    }
}

// Play straight after a lost sublevel is a second chance and the level goes on; the same level
// started again from the menu is a new try of a level that ended.
TEST_F(SublevelTallyGame, PlayResumedFromTheLoseScreenIsASecondChanceAndAReplayIsNot) {
    for (const bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu ? "replayed from the menu" : "second chance");
        manager->ResetLevel();
        manager->currentAttempt = 0;
        Frames(60);
        SublevelTally tally;
        manager->StartGame();
        Frames(30);
        tally.AfterFrame(world);
        manager->FinishGame(EnPlayingSide::PLAYER);
        world.Tick(kFrame);
        ASSERT_TRUE(tally.AfterFrame(world).has_value());
        ASSERT_EQ(tally.LevelsEnded(), 1);
        // Here the tally gets a look at the menu before play starts again; a second chance goes
        // straight back into play.
        if (fromMenu) {
            manager->ResetLevel();
            world.Tick(kFrame);
            tally.AfterFrame(world);
            manager->StartGame();
        } else {
            manager->StartSecondChance();
        }
        Frames(5);
        for (int i = 0; i < 5; ++i) {
            world.Tick(kFrame);
            tally.AfterFrame(world);
        }
        // Play has only just resumed, so the last entry is still the loss, now amended: a second
        // chance takes its level end back and LevelsEnded falls from 1 to 0.
        EXPECT_EQ(tally.Results().back().secondChance, !fromMenu);
        EXPECT_EQ(tally.Results().back().endsLevel, fromMenu);
        EXPECT_EQ(tally.LevelsEnded(), fromMenu ? 1 : 0);
        EXPECT_EQ(SublevelTally::Line(tally.Results().back()).ends_with(" second-chance"), !fromMenu);
    }
}

// The sublevel's clock goes on through a second chance; the cap is for one attempt's play, so a
// long first attempt does not make the resumed one stuck while it is played.
TEST_F(SublevelTallyGame, ASecondChanceIsTimedFromItsOwnStart) {
    manager->currentAttempt = 0;
    manager->StartGame();
    SublevelTally tally(180.0f);
    Frames(10);
    tally.AfterFrame(world);
    manager->levelTime = 170.0f;
    manager->FinishGame(EnPlayingSide::PLAYER);
    world.Tick(kFrame);
    ASSERT_TRUE(tally.AfterFrame(world).has_value());
    manager->StartSecondChance();
    world.Tick(kFrame);
    EXPECT_FALSE(tally.AfterFrame(world).has_value());
    manager->levelTime = 190.0f;  // 20 s into the second chance
    world.Tick(kFrame);
    EXPECT_FALSE(tally.AfterFrame(world).has_value()) << "stuck while it is played";
    const float resumedPlay = manager->levelTime - 170.0f;
    manager->FinishGame(EnPlayingSide::ENEMY);
    world.Tick(kFrame);
    const auto won = tally.AfterFrame(world);
    ASSERT_TRUE(won.has_value());
    EXPECT_EQ(won->result, EnSublevelResult::WIN);
    EXPECT_NEAR(won->seconds, resumedPlay, 1e-3);

    // A resumed attempt that does run past the cap is still stuck.
    manager->ResetLevel();
    Frames(60);
    tally.AfterFrame(world);
    manager->StartGame();
    Frames(5);
    tally.AfterFrame(world);
    manager->levelTime = 50.0f;
    manager->FinishGame(EnPlayingSide::PLAYER);
    world.Tick(kFrame);
    ASSERT_TRUE(tally.AfterFrame(world).has_value());
    manager->StartSecondChance();
    world.Tick(kFrame);
    EXPECT_FALSE(tally.AfterFrame(world).has_value());
    manager->levelTime = 50.0f + 180.5f;
    world.Tick(kFrame);
    const auto stuck = tally.AfterFrame(world);
    ASSERT_TRUE(stuck.has_value());
    EXPECT_EQ(stuck->result, EnSublevelResult::STUCK);
}

TEST_F(SublevelTallyGame, ASublevelPastTheCapIsStuckAndSentBackToTheMenu) {
    manager->StartGame();
    SublevelTally tally(180.0f);
    Frames(10);
    EXPECT_FALSE(tally.AfterFrame(world).has_value());
    // Set by hand in place of three minutes of play, half a second past the cap of 180.
    manager->levelTime = 180.5f;
    world.Tick(kFrame);
    const auto ended = tally.AfterFrame(world);
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(ended->result, EnSublevelResult::STUCK);
    EXPECT_EQ(tally.LevelsEnded(), 1);
    // Nothing in the test stopped the match: the tally did so itself on finding the sublevel
    // stuck.
    EXPECT_FALSE(manager->IsGame);
    EXPECT_EQ(manager->Sublevel(), 0);
    Frames(30);
    const engine::GameObject* screen = UIManager::Find()->CurrentScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->name, "MainScreen") << "the screens go home too";
    EXPECT_NE(tally.LastStuckReport().find("ball at"), std::string::npos) << tally.LastStuckReport();
    EXPECT_EQ(SublevelTally::Line(*ended).rfind("level 0 sublevel 0 result stuck seconds 180.", 0), 0u)
        << SublevelTally::Line(*ended);
    EXPECT_NE(tally.Summary().find("summary sublevels 1 wins 0 losses 0 stuck 1"), std::string::npos)
        << tally.Summary();
}

// Claims seen through the missions screen: the fifth takes its chest in the same frame, the
// count going from four straight to none, which is one claim and one chest.
TEST_F(SublevelTallyGame, CountsAClaimThatFillsTheStripAsAClaimAndAChest) {
    manager->mainScreen->ButtonMission();
    Frames(60);
    auto* missions = MissionSystem::MissionsManager::Find();
    ASSERT_EQ(missions->countCompleteMissionsForReward, 5);
    SublevelTally tally;
    tally.AfterFrame(world);
    for (int claim = 0; claim < 6; ++claim) {
        MissionSystem::Mission& mission = *missions->Missions()[0];
        mission.SetCurrentValue(mission.GetTargetValue());
        mission.GetReward(std::nullopt);
        world.Tick(kFrame);
        tally.AfterFrame(world);
    }
    EXPECT_EQ(missions->CountCompleteMissions(), 1);
    EXPECT_EQ(tally.MissionsClaimed(), 6);
    EXPECT_EQ(tally.ChestsOpened(), 1);
    EXPECT_EQ(tally.FirstChestLevel(), manager->Level());
}

}  // namespace

// A screen (with its windows) on which nothing answers for 30 s is reported once per wait with
// what was on it, in the menu as well as under a window that holds a match.
TEST_F(SublevelTallyGame, AScreenWhereNoButtonAnswersIsStuckUi) {
    SublevelTally tally(180.0f, 30.0f);
    std::vector<SublevelResult> reports;
    // Keeps every result, so that the size checks below also catch a second report for the same
    // wait.
    const auto watch = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            world.Tick(kFrame);
            if (auto ended = tally.AfterFrame(world)) {
                reports.push_back(*ended);
            }
        }
    };
    watch(29.0);
    EXPECT_TRUE(reports.empty());
    // 29 + 2 = 31 s, just past the limit of 30 s given to the constructor.
    watch(2.0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].result, EnSublevelResult::STUCK_UI);
    EXPECT_EQ(SublevelTally::Line(reports[0]).rfind("level 0 sublevel 0 result stuck-ui", 0), 0u)
        << SublevelTally::Line(reports[0]);
    EXPECT_NE(SublevelTally::Line(reports[0]).find("screen MainScreen windows []"), std::string::npos);

    manager->StartGame();
    watch(1.0);
    UIManager::ShowWindow(world.Find("UI/Windows/PauseWindow"));
    watch(31.0);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(SublevelTally::Line(reports[1]).find("screen GameScreen windows [PauseWindow]"),
              std::string::npos)
        << SublevelTally::Line(reports[1]);
    // A stuck screen is reported but ends no level, unlike a sublevel past its time cap.
    EXPECT_EQ(tally.LevelsEnded(), 0);
}

// The tally and the autopilot watch from the first frame on, while only the loading scene exists;
// looking must not create a game manager, whose start would store an unprefixed "Level".
TEST(SublevelTallyWatching, LeavesNoManagerBehindWhileOnlyTheLoadingSceneExists) {
    // The process id keeps test processes that run side by side out of each other's saves.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("towerball-watch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::World world;
    world.random.SetSeed(7);
    engine::SaveStore* store = world.services.Set(engine::SaveStore::Open(folder / "save.db"));
    world.services.Set(std::make_unique<engine::AnalyticsService>(folder));
    engine::ComponentRegistry registry;
    RegisterGameComponents(registry);
    world.SetContent(std::make_unique<engine::ContentLibrary>(TOWERBALL_CONTENT_DIR, std::move(registry)));
    world.SetPhysics(std::make_unique<engine::PhysicsWorld>());
    ASSERT_TRUE(world.LoadSceneNow("Loading")) << world.LastSceneError();

    PlayerAutopilot pilot(AutopilotSkill{}, 3);
    SublevelTally tally;
    bool sawLoading = false;
    for (int frame = 0; frame < 600 && world.ActiveSceneName() != "Game"; ++frame) {
        pilot.BeforeFrame(world);
        world.Tick(1.0 / 60.0);
        tally.AfterFrame(world);
        // Checked after both watchers had their turn in the frame. The flag proves that the check
        // ran at least once before the scene changed.
        if (world.ActiveSceneName() == "Loading") {
            sawLoading = true;
            ASSERT_EQ(world.FindObjectOfType<GameManager>(), nullptr) << "frame " << frame;
        }
    }
    EXPECT_TRUE(sawLoading);
    ASSERT_EQ(world.ActiveSceneName(), "Game");
    for (int frame = 0; frame < 10; ++frame) {
        pilot.BeforeFrame(world);
        world.Tick(1.0 / 60.0);
        tally.AfterFrame(world);
    }
    EXPECT_EQ(world.FindObjectsOfType<GameManager>().size(), 1u);
    // The manager has had ten frames to start by now, so keys it stored are covered too; rfind at
    // position 0 tests the prefix.
    for (const std::string& key : store->Keys()) {
        EXPECT_EQ(key.rfind("TB", 0), 0u) << key;
    }
    std::filesystem::remove_all(folder);
}
