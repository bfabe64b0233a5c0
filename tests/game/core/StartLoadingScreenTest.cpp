/*
 * Checks the loading screen that shows a scene's background load as a percentage and a bar, then
 * gives way to that scene. UpdateProgress is first fed made-up values, one per frame. Next, a
 * screen built in code runs over a real load of a tiny scene whose activation the test holds back.
 * The GameContent fixture then loads the game's own scenes, first directly and then through the
 * loading scene. The shown value trails the reported one, so a load has to stay pending for
 * several frames before the screen can catch up.
 */
#include "game/core/StartLoadingScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/SceneLoadOperation.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/SaveStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "game/GameComponents.h"
#include "game/match/GameManager.h"
#include "tests/engine/content/TempContent.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A loading screen built in code, with either reference left out on request.
struct Screen {
    // The batch holds back Awake until the references and the scene name are set. A part left out
    // stays null both here and in the component.
    Screen(engine::World& world, bool withText, bool withBar) {
        world.BeginBatch();
        engine::GameObject* object = world.CreateObject("LoadingScreen");
        if (withText) {
            text = world.CreateObject("Progress", object)->AddComponent<engine::Text>();
        }
        if (withBar) {
            bar = world.CreateObject("Bar", object)->AddComponent<engine::Image>();
            bar->SetFillAmount(0.0f);
        }
        screen = object->AddComponent<StartLoadingScreen>();
        screen->progress = text;
        screen->bar = bar;
        screen->nextSceneName = "Next";
        world.EndBatch();
    }
    engine::Text* text = nullptr;
    engine::Image* bar = nullptr;
    StartLoadingScreen* screen = nullptr;
};

TEST(StartLoadingScreenProgress, ClimbsATenthPerFrameAndTruncatesThePercentage) {
    struct Case {
        const char* name;
        std::vector<float> reported;  // per frame
        std::vector<std::string> texts;
    };
    // The shown value follows the reported one but rises by at most 0.1 a call. In "rising
    // slowly", 0.05 and 0.12 are reached at once, 0.3 is cut to 0.22, 0.31 is within reach again,
    // and 0.9 is cut to 0.41. Truncation turns 0.456 into 45%, not 46%.
    const std::vector<Case> cases = {
        {"0.9 at once",
         std::vector<float>(10, 0.9f),
         {"10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "90%"}},
        {"0.456 reached", std::vector<float>(6, 0.456f), {"10%", "20%", "30%", "40%", "45%", "45%"}},
        {"rising slowly", {0.05f, 0.12f, 0.3f, 0.31f, 0.9f}, {"5%", "12%", "22%", "31%", "41%"}},
        {"nothing yet", {0.0f, 0.0f}, {"0%", "0%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        // A new screen for each case, since the shown value carries over from call to call.
        Screen ui(world, true, true);
        for (size_t i = 0; i < c.reported.size(); ++i) {
            ui.screen->UpdateProgress(c.reported[i]);
            EXPECT_EQ(ui.text->text, c.texts[i]) << "frame " << i;
            EXPECT_FLOAT_EQ(ui.bar->FillAmount(), ui.screen->currentValueProgress);
            // The target takes the reported value at once; only the shown value is limited.
            EXPECT_FLOAT_EQ(ui.screen->targetValueProgress, c.reported[i]);
        }
    }
}

// The screen over a real background load of a one-object scene.
TEST(StartLoadingScreenLoad, HoldsAtNinetyOnNineFramesThenTheNextSceneReplacesIt) {
    struct Case {
        bool withText;
        bool withBar;
    };
    // The climb must be the same with the text, the bar or both missing, so null references have
    // to be tolerated.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "text " << c.withText << " bar " << c.withBar);
        TempContent content;
        content.Write("scenes/Next.json", R"({"objects": [{"name": "NextRoot"}, {"name": "Other"}]})");
        engine::World world;
        world.SetContent(
            std::make_unique<engine::ContentLibrary>(content.Root(), engine::ComponentRegistry()));
        Screen ui(world, c.withText, c.withBar);

        world.Tick(kFrame);  // starts; waits a frame before loading
        EXPECT_EQ(world.PendingSceneLoad(), nullptr);
        world.Tick(kFrame);  // the load starts and creates everything
        ASSERT_NE(world.PendingSceneLoad(), nullptr);
        const auto load = world.PendingSceneLoad();
        // Loading alone goes up to 0.9; the last tenth comes with activation.
        EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
        // A Tick with this left true can finish the load and remove the screen, long before it has
        // climbed to 90%.
        load->allowSceneActivation = false;
        for (int percent = 10; percent <= 90; percent += 10) {
            world.Tick(kFrame);
            // Adding 0.1f again and again gathers rounding error, hence the tolerance.
            EXPECT_NEAR(ui.screen->currentValueProgress, percent / 100.0f, 1e-5f);
            if (ui.text) {
                EXPECT_EQ(ui.text->text, std::to_string(percent) + "%");
            }
            if (ui.bar) {
                EXPECT_NEAR(ui.bar->FillAmount(), percent / 100.0f, 1e-5f);
            }
        }
        // The scene's objects have been created but stay out of Find's reach until activation.
        EXPECT_EQ(world.Find("NextRoot"), nullptr);
        load->allowSceneActivation = true;
        // Activation removes the loading screen, so the pointers in ui must not be used after this
        // Tick.
        world.Tick(kFrame);
        EXPECT_TRUE(load->IsDone());
        EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
        EXPECT_EQ(world.ActiveSceneName(), "Next");
        EXPECT_NE(world.Find("NextRoot"), nullptr);
        EXPECT_EQ(world.Find("LoadingScreen"), nullptr);
    }
}

// Runs the game's real content in a world with physics and a save file in a temporary folder.
// Process id and test name in the folder's name keep parallel runs apart.
class GameContent : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("towerball-loading-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, so that each test
        // starts from an empty save.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        world.services.Set(engine::SaveStore::Open(folder / "save.db"));
        engine::ComponentRegistry registry;
        RegisterGameComponents(registry);
        // The loading scene's own types, in case the game's registration lacks them.
        engine::RegisterUiComponents(registry);
        registry.Register<StartLoadingScreen>("StartLoadingScreen");
        world.SetContent(
            std::make_unique<engine::ContentLibrary>(TOWERBALL_CONTENT_DIR, std::move(registry)));
        world.SetPhysics(std::make_unique<engine::PhysicsWorld>());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    engine::World world;
};

TEST_F(GameContent, TheGameSceneLoadsOverSeveralFramesWithRisingProgress) {
    const auto load = world.LoadSceneAsync("Game");
    std::vector<float> seen;
    // The cap of 200 frames turns a load that never ends into a failed assertion rather than a
    // hang.
    for (int i = 0; i < 200 && !load->IsDone(); ++i) {
        world.Tick(kFrame);
        seen.push_back(load->Progress());
        if (!load->IsDone()) {
            EXPECT_EQ(world.FindObjectOfType<GameManager>(true), nullptr);
        }
    }
    ASSERT_TRUE(load->IsDone());
    EXPECT_TRUE(load->Error().empty()) << load->Error();
    ASSERT_GE(seen.size(), 5u);
    for (size_t i = 1; i < seen.size(); ++i) {
        // Strictly greater: every frame of the load has to make visible headway, with no repeated
        // value.
        EXPECT_GT(seen[i], seen[i - 1]) << "frame " << i;
    }
    // The frame before the last stands at 0.9 with loading done; the last one activates the scene
    // and jumps to 1.
    EXPECT_FLOAT_EQ(seen[seen.size() - 2], 0.9f);
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    EXPECT_FALSE(engine::ContentLibrary::Of(world)->HasErrors());
    world.Tick(kFrame);
    EXPECT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::Instance()->Level(), 0);
}

TEST_F(GameContent, TheLoadingSceneShowsRisingPercentagesAndHandsOverToTheGame) {
    ASSERT_TRUE(world.LoadSceneNow("Loading")) << world.LastSceneError();
    const engine::Text* text = world.Find("LoadingScreen/Progress")->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(world.FindObjectOfType<StartLoadingScreen>()->nextSceneName, "Game");
    std::vector<int> shown;
    for (int i = 0; i < 200 && world.ActiveSceneName() != "Game"; ++i) {
        world.Tick(kFrame);
        // The text belongs to the loading scene and is gone once the game scene is active, so it
        // is read only before the switch.
        if (world.ActiveSceneName() != "Game") {
            // stoi stops at the percent sign, so "45%" gives 45.
            shown.push_back(std::stoi(text->text));
        }
    }
    ASSERT_EQ(world.ActiveSceneName(), "Game");
    EXPECT_TRUE(world.LastSceneError().empty()) << world.LastSceneError();
    ASSERT_GE(shown.size(), 3u);
    for (size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GE(shown[i], shown[i - 1]);
        // A rise of at most a tenth moves the truncated percentage by at most 10 points.
        EXPECT_LE(shown[i] - shown[i - 1], 10);
    }
    EXPECT_GT(shown.back(), 0);
    EXPECT_EQ(world.Find("LoadingScreen"), nullptr);
    world.Tick(kFrame);
    EXPECT_NE(GameManager::Instance(), nullptr);
}

}  // namespace
