/*
 * Follows ignored layer pairs from project.json through a content library into the physics world.
 * One test reads the parsed pairs and the collected error lines; the other gives a world its
 * library and its physics in both orders, then asks the physics which layers collide. Both write
 * their own project.json over the one TempContent starts with.
 */
#include "engine/content/ProjectSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/engine/content/TempContent.h"

namespace {

TEST(ProjectSettings, IgnoredLayerPairsKeepTheGoodEntriesAndReportTheBadOnes) {
    TempContent content;
    content.Write("project.json", R"({"layers": ["Default", "Ball", "Tower", "Floor"],
        "ignoreLayerCollisions": [["Floor", "Ball"], ["Floor", "Water"], ["Tower"], "Ball", ["Tower", "Tower"]]})");
    engine::ContentLibrary library(content.Root(), contenttest::MakeRegistry());
    // A layer's number is its place in the layers list: Default 0, Ball 1, Tower 2, Floor 3. So
    // Floor with Ball gives {3, 1}, in the order written, and Tower with itself gives {2, 2}; the
    // bad entries in between leave no gap.
    const std::vector<std::pair<int, int>> expected = {{3, 1}, {2, 2}};
    EXPECT_EQ(library.Project().IgnoredLayerCollisions(), expected);
    std::set<std::string> found;
    for (const auto& error : library.Errors()) {
        found.insert(error.ToString());
    }
    const std::set<std::string> reported = {
        "content/project.json: /ignoreLayerCollisions/1/1: unknown layer \"Water\"",
        "content/project.json: /ignoreLayerCollisions/2: expected a pair of layer names, got [\"Tower\"]",
        "content/project.json: /ignoreLayerCollisions/3: expected a pair of layer names, got \"Ball\"",
    };
    EXPECT_EQ(found, reported);
}

// The world hands the pairs to its physics whichever of the two it was given first.
TEST(ProjectSettings, WorldAppliesIgnoredPairsToItsPhysics) {
    TempContent content;
    content.Write(
        "project.json",
        R"({"layers": ["Default", "Ball", "Floor"], "ignoreLayerCollisions": [["Floor", "Ball"]]})");
    for (const bool physicsFirst : {false, true}) {
        SCOPED_TRACE(physicsFirst ? "physics first" : "content first");
        engine::World world;
        auto physics = std::make_unique<engine::PhysicsWorld>();
        // Ownership moves into the world below, so the checks go through this plain, non-owning
        // pointer.
        const engine::PhysicsWorld* view = physics.get();
        auto library = std::make_unique<engine::ContentLibrary>(content.Root(), contenttest::MakeRegistry());
        if (physicsFirst) {
            world.SetPhysics(std::move(physics));
            world.SetContent(std::move(library));
        } else {
            world.SetContent(std::move(library));
            world.SetPhysics(std::move(physics));
        }
        EXPECT_FALSE(view->GetLayerCollision(2, 1));
        EXPECT_FALSE(view->GetLayerCollision(1, 2));
        EXPECT_TRUE(view->GetLayerCollision(1, 1));
        EXPECT_TRUE(view->GetLayerCollision(0, 2));
    }
}

}  // namespace
