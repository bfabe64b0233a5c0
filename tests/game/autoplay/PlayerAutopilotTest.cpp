#include "game/autoplay/PlayerAutopilot.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/content/ContentLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "game/autoplay/AutopilotSkill.h"
#include "game/autoplay/SublevelTally.h"
#include "game/characters/Ball.h"
#include "game/characters/PlayerInput.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/RouletteUI.h"
#include "game/match/GateMove.h"
#include "game/match/MainScreen.h"
#include "game/match/Obstacles.h"
#include "game/shop/ShopScreen.h"
#include "game/ui/UIManager.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

// The real game scene played by the autopilot at a skill read from content.
class PlayerAutopilotGame : public GameSceneFixture {
protected:
    static AutopilotSkill Skill(const std::string& name) {
        engine::ComponentRegistry registry;
        RegisterGameComponents(registry);
        AutopilotSkill::Register(registry);
        engine::ContentLibrary content(TOWERBALL_CONTENT_DIR, std::move(registry));
        const auto skill = AutopilotSkill::Load(content, name);
        EXPECT_NE(skill, nullptr) << name;
        EXPECT_FALSE(content.HasErrors());
        return skill ? *skill : AutopilotSkill{};
    }

    // Frames with the autopilot at the controls until a sublevel ends or `maxSeconds` of game
    // time have passed.
    std::optional<SublevelResult> PlayOneSublevel(PlayerAutopilot& pilot, double maxSeconds) {
        // Touches reach the panels through the UI's pointer routing, as in the app.
        engine::UiSystem::Install(world)->SetWindowSize({540.0f, 960.0f});
        // Counted on the real clock too: a hint that freezes play must not hang the test.
        const double until = world.time.time + maxSeconds;
        const double realUntil = world.time.unscaledTime + 2.0 * maxSeconds;
        while (world.time.time < until && world.time.unscaledTime < realUntil) {
            pilot.BeforeFrame(world);
            world.Tick(kFrame);
            if (auto ended = tally.AfterFrame(world)) {
                return ended;
            }
        }
        return std::nullopt;
    }

    SublevelTally tally;
};

TEST_F(PlayerAutopilotGame, SkillsDifferInTheWayTheirNamesSay) {
    const AutopilotSkill easy = Skill("easy");
    const AutopilotSkill normal = Skill("normal");
    const AutopilotSkill hard = Skill("hard");
    EXPECT_GT(easy.reactionDelay, normal.reactionDelay);
    EXPECT_GT(normal.reactionDelay, hard.reactionDelay);
    EXPECT_GT(easy.aimNoise, normal.aimNoise);
    EXPECT_GT(normal.aimNoise, hard.aimNoise);
    EXPECT_GT(easy.interceptSloppiness, normal.interceptSloppiness);
    EXPECT_GT(normal.interceptSloppiness, hard.interceptSloppiness);
    EXPECT_GE(easy.readError, normal.readError);
    EXPECT_GE(normal.readError, hard.readError);
}

// A gate frame at the world origin, turned half round like the enemy's, whose slider runs
// between local x -3 and 3 at 1.5 m/s.
TEST(PlayerAutopilotLead, ThrowsWhereTheSlidingOpeningWillBe) {
    struct LeadCase {
        const char* name;
        float sliderX;
        bool movingLeft;
        bool moving;
        float expectedLocalX;  // where the opening is when the ball arrives
    };
    // From 8 m away at 8 m/s the ball takes 1 s: the opening slides 1.5 m.
    const LeadCase cases[] = {
        {"sliding left with room", 0.0f, true, true, -1.5f},
        {"sliding right with room", 1.0f, false, true, 2.5f},
        {"turns at the left end", -2.5f, true, true, -2.0f},
        {"turns at the right end", 2.4f, false, true, 2.1f},
        {"standing still", 1.0f, true, false, 1.0f},
    };
    for (const LeadCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        engine::GameObject* frame = world.CreateObject("Gate");
        frame->GetTransform().SetRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
        engine::GameObject* slider = world.CreateObject("Slider", frame);
        slider->GetTransform().SetLocalPosition({c.sliderX, 0.0f, 0.0f});
        auto* move = frame->AddComponent<GateMove>();
        move->colliderObject.Reset(&slider->GetTransform());
        move->leftColliderPosition = -3.0f;
        move->rightColliderPosition = 3.0f;
        move->speed = 1.5f;
        move->isMove = c.moving;
        move->moveIsLeft = c.movingLeft;
        const glm::vec2 finish(-c.sliderX, 0.0f);  // the frame's local x points to world -x
        const glm::vec2 aimed = PlayerAutopilot::LeadSlidingGoal(*move, finish, {-c.sliderX, -8.0f}, 8.0f);
        EXPECT_NEAR(aimed.x, -c.expectedLocalX, 1e-4f);
        EXPECT_NEAR(aimed.y, 0.0f, 1e-4f);
    }
}

// A bar 2.6 m long and 0.3 m thick on a pivot at (0, 4) that turns a quarter a second; a throw
// from z = -4 straight up the field at 8 m/s passes it about 1 s later.
TEST(PlayerAutopilotSpinner, LetsGoWhenTheBarWillBeClearAsTheBallPasses) {
    struct SpinnerCase {
        const char* name;
        float barYawDegrees;  // 0: across the throw, 90: along it
        bool spins;
        float laneX;    // the throw runs along this x
        float targetZ;  // from z = -4 to this
        bool inTheWay;
    };
    const SpinnerCase cases[] = {
        {"along the line now, across it when the ball arrives", 90.0f, true, 0.8f, 12.0f, true},
        {"across the line now, turned out of it when the ball arrives", 0.0f, true, 0.8f, 12.0f, false},
        {"a bar that does not spin is left to the line check", 0.0f, false, 0.8f, 12.0f, false},
        {"a target short of the bar", 90.0f, true, 0.8f, 1.0f, false},
        {"a line well wide of the pivot", 90.0f, true, 3.4f, 12.0f, false},
    };
    for (const SpinnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        engine::GameObject* bar = world.CreateObject("Spinner");
        bar->GetTransform().SetPosition({0.0f, 0.35f, 4.0f});
        bar->GetTransform().SetRotation(
            glm::angleAxis(glm::radians(c.barYawDegrees), glm::vec3(0.0f, 1.0f, 0.0f)));
        bar->AddComponent<engine::BoxCollider>()->size = {2.6f, 0.6f, 0.3f};
        auto* spinner = bar->AddComponent<Obstacles>();
        spinner->canRotate = c.spins;
        spinner->turnoverTime = 4.0f;
        EXPECT_EQ(PlayerAutopilot::SpinnerInTheWay(world, {c.laneX, -4.0f}, {c.laneX, c.targetZ}, 8.0f),
                  c.inTheWay);
    }
}

// The shop opens on the tab it was left on. With coins for the cheapest ball and nothing else,
// a visit that starts on the arenas must still come round to the balls and buy one.
TEST_F(PlayerAutopilotGame, AShopVisitStartsOnTheOpenTabAndGoesRoundTheOthers) {
    engine::UiSystem::Install(world)->SetWindowSize({540.0f, 960.0f});
    MainScreen* main = manager->mainScreen.Get();
    ASSERT_NE(main, nullptr);
    main->ButtonShop();
    Frames(40);
    ShopScreen* screen = main->shopScreen->GetComponent<ShopScreen>();
    ASSERT_NE(screen, nullptr);
    screen->ButtonTab(2);
    Frames(20);
    MoneyManager::Find()->SetMoney(300);
    PlayerAutopilot pilot(AutopilotSkill{}, 5);
    for (int frame = 0; frame < 60 * 30 && Events("purchase").empty(); ++frame) {
        pilot.BeforeFrame(world);
        world.Tick(kFrame);
    }
    const auto bought = Events("purchase");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0]["tab"], "balls");
    EXPECT_LE(bought[0]["price"].get<int>(), 300);
}

TEST_F(PlayerAutopilotGame, WinsTheFirstSublevelFromTheMenuThroughInputAlone) {
    ASSERT_FALSE(manager->IsGame);
    PlayerAutopilot pilot(Skill(AutopilotSkill::kDefaultName), 1);
    const std::optional<SublevelResult> ended = PlayOneSublevel(pilot, 120.0);
    ASSERT_TRUE(ended.has_value()) << "no sublevel ended within 120 s";
    EXPECT_EQ(ended->level, 0);
    EXPECT_EQ(ended->sublevel, 0);
    EXPECT_EQ(ended->result, EnSublevelResult::WIN);
    EXPECT_GE(ended->catches, 1);
    EXPECT_GE(ended->throws, 1);
    // The game saw the same end.
    const auto ends = Events("sublevelEnd");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["result"], "win");
    EXPECT_NEAR(ends[0]["seconds"].get<double>(), ended->seconds, 0.01);
}

TEST_F(PlayerAutopilotGame, ACatchWithNoFingerDownIsAimedAndThrownAtTheNextTouch) {
    engine::UiSystem::Install(world)->SetWindowSize({540.0f, 960.0f});
    manager->SetLevel(1);  // no hints to close
    manager->StartGame();
    Frames(5);
    PlayerInput* input = manager->playerInput.Get();
    Ball* ball = manager->ball ? manager->ball->GetComponent<Ball>() : nullptr;
    ASSERT_NE(input, nullptr);
    ASSERT_NE(ball, nullptr);
    // Nobody touches the screen while the ball rolls into the character's pickup trigger.
    const glm::vec3 character = input->player->Position();
    for (int i = 0; i < 10 && !input->IsDelayedStartCalculate; ++i) {
        ball->GetTransform().SetPosition(
            {character.x, ball->GetTransform().Position().y, character.z + 3.0f});
        ball->StartMove({0.0f, -1.0f});
        Frames(30);
    }
    ASSERT_TRUE(input->IsDelayedStartCalculate) << "the character never caught the ball";
    ASSERT_FALSE(input->isAiming);

    PlayerAutopilot pilot(Skill("hard"), 2);
    bool aimed = false;
    for (int i = 0; i < 180 && (ball->IsTied || !aimed); ++i) {
        pilot.BeforeFrame(world);
        world.Tick(kFrame);
        aimed = aimed || input->isAiming;
    }
    EXPECT_TRUE(aimed) << "the touch did not start aiming";
    EXPECT_FALSE(ball->IsTied) << "the ball was never thrown";
}

}  // namespace

// A second launch: the day's roulette opens over the menu.
class PlayerAutopilotRoulette : public PlayerAutopilotGame {
protected:
    void BeforeSceneLoad() override { store->SetInt("TBFirstPlay", 0); }
};

TEST_F(PlayerAutopilotRoulette, SpinsTheDaysRouletteClosesItAndStartsTheLevelByPointer) {
    const engine::GameObject* window = UIManager::Find()->TopWindow();
    ASSERT_NE(window, nullptr);
    const auto* roulette = window->GetComponent<RouletteUI>();
    ASSERT_NE(roulette, nullptr);
    const int before = MoneyManager::Find()->Money();
    engine::UiSystem::Install(world)->SetWindowSize({540.0f, 960.0f});
    PlayerAutopilot pilot(Skill(AutopilotSkill::kDefaultName), 4);
    for (int frame = 0; frame < 60 * 30 && !manager->IsGame; ++frame) {
        pilot.BeforeFrame(world);
        world.Tick(kFrame);
        EXPECT_EQ(tally.AfterFrame(world), std::nullopt);
    }
    EXPECT_TRUE(manager->IsGame);
    EXPECT_FALSE(roulette->isFreeSpin);
    EXPECT_EQ(UIManager::Find()->TopWindow(), nullptr);
    // No video in this world: the free spin alone paid.
    const int gained = MoneyManager::Find()->Money() - before;
    bool aPrize = false;
    for (const RewardGiftScreen& sector : roulette->sections) {
        aPrize = aPrize || sector.reward == gained;
    }
    EXPECT_TRUE(aPrize) << "gained " << gained;
}
