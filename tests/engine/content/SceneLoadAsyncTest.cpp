/*
 * Drives background scene loads frame by frame with World::Tick and checks the returned
 * operation's progress, completion and error against what the world holds. The ten-root cases
 * measure how creation is split over frames and when activation follows. Others compare a finished
 * load with fixture content, make loads fail, replace them midway or destroy the world under them.
 * Tests that need their own scenes write them to temporary content before asking for a load, and
 * tests that change the budgets or the time do so before the first tick.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/SceneLoadOperation.h"
#include "engine/core/World.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/engine/content/TempContent.h"
#include "tests/engine/content/TestComponents.h"

namespace {

using contenttest::Health;
using contenttest::Watcher;
using engine::ContentLibrary;
using engine::GameObject;

// Needs TOWERBALL_TEST_DATA_DIR from the build. Only the nested prefab test reads these fixtures;
// the others write their own scenes.
const std::filesystem::path kFixtures = std::filesystem::path(TOWERBALL_TEST_DATA_DIR) / "content";

// Ten roots; the first watches a Health on the last, so wiring spans the whole scene.
void WriteTenRoots(const TempContent& content) {
    std::string objects = R"({"name": "R0", "components": [{"type": "Watcher", "health": {"ref": "R9"}}]})";
    // R1 to R8 each start with a comma because R0 is already in the string. With R0 they make nine
    // Watchers; R9 carries the Health instead.
    for (int i = 1; i < 9; ++i) {
        objects += R"(, {"name": "R)" + std::to_string(i) + R"(", "components": [{"type": "Watcher"}]})";
    }
    objects += R"(, {"name": "R9", "components": [{"type": "Health"}]})";
    content.Write("scenes/Ten.json", R"({"objects": [)" + objects + "]}");
}

TEST(SceneLoadAsync, CreatesABudgetPerFrameThenActivatesOnTheFrameAfter) {
    struct Case {
        size_t budget;
        double seconds;               // wall-clock time a frame's load may take
        // Its length is also the number of frames ticked, so an added entry adds a frame.
        std::vector<float> progress;  // after each frame; the last frame activates
    };
    // Creating the ten roots accounts for 0.9 of the progress, 0.09 each, and activation for the
    // rest. A budget of 3 gives 3, 6, 9 and then 10 roots, so 0.27, 0.54, 0.81 and 0.9, and 1.0
    // one frame later. A budget of 0 still makes one root per frame, or the load would never end.
    const std::vector<Case> cases = {
        {3, 0.0, {0.27f, 0.54f, 0.81f, 0.9f, 1.0f}},
        {5, 0.0, {0.45f, 0.9f, 1.0f}},
        {100, 0.0, {0.9f, 1.0f}},
        {0, 0.0, {0.09f, 0.18f, 0.27f, 0.36f, 0.45f, 0.54f, 0.63f, 0.72f, 0.81f, 0.9f, 1.0f}},
        // Time to spare: budget after budget in the first frame, still woken on the next.
        {1, 60.0, {0.9f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("budget " + std::to_string(c.budget) + " seconds " + std::to_string(c.seconds));
        TempContent content;
        WriteTenRoots(content);
        engine::World world;
        world.SetContent(TestLibrary(content.Root()));
        world.SetSceneLoadBudget(c.budget);
        world.SetSceneLoadSeconds(c.seconds);
        // Old has a Watcher of its own, so the count stays at one while the load runs and becomes
        // nine once the scene has been swapped.
        world.CreateObject("Old")->AddComponent<Watcher>();

        const auto load = world.LoadSceneAsync("Ten");
        // Asking for the load makes no progress by itself; the first tick does.
        EXPECT_FLOAT_EQ(load->Progress(), 0.0f);
        for (size_t frame = 0; frame < c.progress.size(); ++frame) {
            world.Tick(0.02);
            EXPECT_NEAR(load->Progress(), c.progress[frame], 1e-5f) << "frame " << frame;
            const bool last = frame + 1 == c.progress.size();
            EXPECT_EQ(load->IsDone(), last) << "frame " << frame;
            if (!last) {
                // The old scene runs on alone: nothing new is found or awake yet.
                EXPECT_EQ(RootNames(world), std::vector<std::string>{"Old"});
                EXPECT_EQ(world.Find("R0"), nullptr);
                EXPECT_EQ(world.FindObjectsOfType<Watcher>(true).size(), 1u);
            }
        }
        EXPECT_TRUE(load->Error().empty()) << load->Error();
        EXPECT_EQ(world.ActiveSceneName(), "Ten");
        ASSERT_EQ(world.Roots().size(), 10u);
        EXPECT_EQ(world.Roots().front()->name, "R0");
        EXPECT_EQ(world.Roots().back()->name, "R9");
        const auto watchers = world.FindObjectsOfType<Watcher>();
        // R0 to R8 only: Old's Watcher has gone with its scene.
        ASSERT_EQ(watchers.size(), 9u);
        for (const Watcher* watcher : watchers) {
            EXPECT_EQ(watcher->awakeCount, 1);
            EXPECT_EQ(watcher->enableCount, 1);
        }
        // R0 wakes before R9 in root order, yet already sees its Health, so references must be
        // wired before any Awake runs.
        EXPECT_EQ(watchers.front()->healthInAwake, world.Find("R9")->GetComponent<Health>());
    }
}

// A replay gives each frame the budgets its recording ran, whatever time this machine would allow.
TEST(SceneLoadAsync, AFrameRunsExactlyTheBudgetsItIsGiven) {
    struct Case {
        std::optional<int> budgets;
        int ran;         // budgets the first frame made
        float progress;  // after it
    };
    // With no count set, 60 seconds let all ten budgets of one root run. A count of 3 stops at
    // 0.27 although time is left, and 40 runs only 10 because nothing remains to create.
    for (const Case& c :
         {Case{std::nullopt, 10, 0.9f}, Case{3, 3, 0.27f}, Case{1, 1, 0.09f}, Case{40, 10, 0.9f}}) {
        SCOPED_TRACE(c.budgets ? std::to_string(*c.budgets) : std::string("by the clock"));
        TempContent content;
        WriteTenRoots(content);
        engine::World world;
        world.SetContent(TestLibrary(content.Root()));
        world.SetSceneLoadBudget(1);
        world.SetSceneLoadSeconds(60.0);  // time enough for the whole scene in one frame
        world.SetSceneLoadBudgets(c.budgets);
        const auto load = world.LoadSceneAsync("Ten");
        world.Tick(0.02);
        EXPECT_EQ(world.LastSceneLoadBudgets(), c.ran);
        EXPECT_NEAR(load->Progress(), c.progress, 1e-5f);
    }
}

TEST(SceneLoadAsync, NestedPrefabsInactiveChildrenAndSurvivorsAsInADirectLoad) {
    engine::World world;
    world.SetContent(TestLibrary(kFixtures));
    world.SetSceneLoadBudget(2);
    auto load = world.LoadSceneAsync("Arena");
    // The limit of 100 frames turns a load that never finishes into a failed assertion instead of
    // a hang.
    for (int i = 0; i < 100 && !load->IsDone(); ++i) {
        world.Tick(0.02);
    }
    ASSERT_TRUE(load->IsDone());
    ASSERT_TRUE(load->Error().empty()) << load->Error();
    EXPECT_EQ(RootNames(world), (std::vector<std::string>{"Manager", "Player", "Spawn", "Enemy"}));
    const Watcher* watcher = world.Find("/Player")->GetComponent<Watcher>();
    EXPECT_EQ(watcher->healthInAwake, world.Find("/Enemy/Base/Lid")->GetComponent<Health>());
    EXPECT_EQ(watcher->spawn.Get(), world.Find("/Spawn"));
    EXPECT_EQ(world.Find("/Player")->layer, 1);
    GameObject* hand = world.Find("/Player/Hand");
    ASSERT_NE(hand, nullptr);
    // An object inactive in the hierarchy is created and can be found by path, but its components
    // are not woken by the activation.
    EXPECT_FALSE(hand->ActiveInHierarchy());
    EXPECT_EQ(hand->GetComponent<Watcher>()->awakeCount, 0);

    // Manager came with Arena and outlives the switch to a scene that adds no roots; the other
    // three roots go.
    load = world.LoadSceneAsync("Empty");
    for (int i = 0; i < 100 && !load->IsDone(); ++i) {
        world.Tick(0.02);
    }
    EXPECT_EQ(RootNames(world), std::vector<std::string>{"Manager"});
}

// A missing scene fails while the old one is still running, so Old stays. A bad reference is fatal
// only after the old scene has gone, and then none of the new roots is kept either, so the world
// ends up empty.
TEST(SceneLoadAsync, FailuresLeaveTheRunningSceneAndReportOneLine) {
    struct Case {
        const char* scene;
        bool oldSceneStays;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"Nope", true, "content/scenes/Nope.json: no scene 'Nope'"},
        {"Ghostly", false,
         "content/scenes/Ghostly.json: /objects/1/components/0/spawn: no object '/Ghost' in the loaded "
         "scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        TempContent content;
        // A's reference to itself resolves, so the one line reported points at B, which is index 1
        // in objects.
        content.Write("scenes/Ghostly.json", R"({"objects": [
            {"name": "A", "components": [{"type": "Watcher", "spawn": {"ref": "/A"}}]},
            {"name": "B", "components": [{"type": "Watcher", "spawn": {"ref": "/Ghost"}}]}]})");
        engine::World world;
        world.SetContent(TestLibrary(content.Root()));
        world.CreateObject("Old");
        const auto load = world.LoadSceneAsync(c.scene);
        for (int i = 0; i < 10 && !load->IsDone(); ++i) {
            world.Tick(0.02);
        }
        ASSERT_TRUE(load->IsDone());
        EXPECT_EQ(load->Error(), c.error);
        EXPECT_EQ(world.LastSceneError(), c.error);
        // A failed load is done but stays short of 1.0, so IsDone alone does not mean success.
        EXPECT_LT(load->Progress(), 1.0f);
        EXPECT_EQ(RootNames(world),
                  c.oldSceneStays ? std::vector<std::string>{"Old"} : std::vector<std::string>{});
    }
}

TEST(SceneLoadAsync, ALaterLoadReplacesOneInProgress) {
    TempContent content;
    WriteTenRoots(content);
    content.Write("scenes/Other.json", R"({"objects": [{"name": "Other"}]})");
    engine::World world;
    world.SetContent(TestLibrary(content.Root()));
    world.SetSceneLoadBudget(3);
    const auto first = world.LoadSceneAsync("Ten");
    world.Tick(0.02);
    ASSERT_FALSE(first->IsDone());

    const auto second = world.LoadSceneAsync("Other");
    // The replaced load ends inside the second call, before another tick, and carries an error so
    // that its holder can tell it from a finished one.
    EXPECT_TRUE(first->IsDone());
    EXPECT_FALSE(first->Error().empty());
    // One tick creates the single root, the next activates it.
    world.Tick(0.02);
    world.Tick(0.02);
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(RootNames(world), std::vector<std::string>{"Other"});

    const auto third = world.LoadSceneAsync("Ten");
    world.Tick(0.02);
    // A direct load also displaces the one in progress, here checked after the following tick.
    world.LoadScene("Other");
    world.Tick(0.02);
    EXPECT_TRUE(third->IsDone());
    EXPECT_FALSE(third->Error().empty());
    EXPECT_EQ(RootNames(world), std::vector<std::string>{"Other"});
    // One more frame shows that the dropped load does not come back and activate Ten later.
    world.Tick(0.02);
    EXPECT_EQ(RootNames(world), std::vector<std::string>{"Other"});
}

TEST(SceneLoadAsync, AWorldDestroyedMidLoadEndsTheLoad) {
    TempContent content;
    WriteTenRoots(content);
    // Declared outside the world's scope so the operation can still be read after the world is
    // gone. Three of ten roots exist by then, and the destructor must mark the load done with an
    // error, or a holder would wait forever.
    std::shared_ptr<engine::SceneLoadOperation> load;
    {
        engine::World world;
        world.SetContent(TestLibrary(content.Root()));
        world.SetSceneLoadBudget(3);
        load = world.LoadSceneAsync("Ten");
        world.Tick(0.02);
    }
    EXPECT_TRUE(load->IsDone());
    EXPECT_FALSE(load->Error().empty());
}

}  // namespace
