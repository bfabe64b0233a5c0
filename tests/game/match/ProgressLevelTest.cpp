/*
 * Checks that the level strip follows the game manager's level and sublevel. The scene builds a
 * manager and a strip in one world, and the tests then change only the manager and read the
 * strip's texts and markers. They never call the strip to refresh, so what they read has to arrive
 * through the manager's changes. The last test removes the strip first and changes the manager
 * afterwards.
 */
#include "game/match/ProgressLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/match/GameManager.h"

namespace {

// A game manager without halves and a strip with two texts and `points` markers.
struct StripScene {
    explicit StripScene(int points = 3, int startLevel = 0) {
        world.BeginBatch();
        manager = world.CreateObject("GameManager")->AddComponent<GameManager>();
        engine::GameObject* object = world.CreateObject("ProgressLevel");
        current = world.CreateObject("CurrentLevel", object)->AddComponent<engine::Text>();
        next = world.CreateObject("NextLevel", object)->AddComponent<engine::Text>();
        strip = object->AddComponent<ProgressLevel>();
        strip->currentLevelView = current;
        strip->nextLevelView = next;
        for (int i = 0; i < points; ++i) {
            strip->levelsPoints.emplace_back(world.CreateObject("Point" + std::to_string(i), object));
        }
        // The texts and markers are all assigned before the batch ends and the first tick runs, so
        // the strip is fully wired by its first frame.
        world.EndBatch();
        world.Tick(0.02);
        if (startLevel != 0) {
            manager->SetLevel(startLevel);
        }
    }
    std::vector<bool> Lit() const {
        std::vector<bool> lit;
        for (const auto& point : strip->levelsPoints) {
            // Reads the marker's own flag, whatever the state of its parents.
            lit.push_back(point->ActiveSelf());
        }
        return lit;
    }

    engine::World world;
    GameManager* manager = nullptr;
    ProgressLevel* strip = nullptr;
    engine::Text* current = nullptr;
    engine::Text* next = nullptr;
};

TEST(ProgressLevelView, StartsOnLevelOneWithOnlyTheFirstMarkerLit) {
    StripScene scene;
    EXPECT_EQ(scene.current->text, "1");
    EXPECT_EQ(scene.next->text, "2");
    EXPECT_EQ(scene.Lit(), (std::vector<bool>{true, false, false}));
}

TEST(ProgressLevelView, FollowsTheManagersLevelAndSublevelEvents) {
    struct Step {
        int level;
        int sublevel;
        const char* current;
        const char* next;
        std::vector<bool> lit;
    };
    // The levels count from zero: level 98 shows "99" and "100", and sublevel n lights the first n
    // + 1 markers. The steps share one scene, so going from sublevel 2 to 0 also proves that lit
    // markers go out again.
    const std::vector<Step> steps = {
        {0, 1, "1", "2", {true, true, false}},      {0, 2, "1", "2", {true, true, true}},
        {1, 0, "2", "3", {true, false, false}},     {98, 2, "99", "100", {true, true, true}},
        {98, 0, "99", "100", {true, false, false}},
    };
    StripScene scene;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "level " << s.level << " sublevel " << s.sublevel);
        scene.manager->SetLevel(s.level);
        scene.manager->SetSublevel(s.sublevel);
        EXPECT_EQ(scene.current->text, s.current);
        EXPECT_EQ(scene.next->text, s.next);
        EXPECT_EQ(scene.Lit(), s.lit);
    }
}

TEST(ProgressLevelView, AStripDestroyedBeforeTheManagerIgnoresLaterEvents) {
    StripScene scene;
    scene.world.Destroy(&scene.strip->GetGameObject());
    // This tick lets the destruction take effect before the manager changes; scene.strip must not
    // be used after it.
    scene.world.Tick(0.02);
    scene.manager->SetLevel(3);
    scene.manager->SetSublevel(1);
    EXPECT_EQ(scene.manager->Level(), 3);
}

}  // namespace
