/*
 * Loads scenes in one go, with LoadSceneNow or with LoadScene and one Tick, and compares the
 * resulting world with what the scene document describes. Fixture folders supply most scenes, and
 * a temporary folder supplies one with a dangling reference. Failed loads are judged by the false
 * they return and the line in LastSceneError, and after a bad reference also by an empty root
 * list.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/core/World.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/engine/content/TempContent.h"
#include "tests/engine/content/TestComponents.h"

namespace {

using contenttest::Health;
using contenttest::Watcher;
using engine::ContentLibrary;
using engine::GameObject;

const std::filesystem::path kFixtures = std::filesystem::path(TOWERBALL_TEST_DATA_DIR) / "content";

TEST(SceneLoad, BuildsTheSceneWithReferencesWiredBeforeAwake) {
    engine::World world;
    world.SetContent(TestLibrary(kFixtures));
    // The lookups below dereference what they find, so a failed load has to end the test here.
    ASSERT_TRUE(world.LoadSceneNow("Arena")) << world.LastSceneError();
    EXPECT_EQ(RootNames(world), (std::vector<std::string>{"Manager", "Player", "Spawn", "Enemy"}));

    GameObject* player = world.Find("/Player");
    const Watcher* watcher = player->GetComponent<Watcher>();
    const Health* lid = world.Find("/Enemy/Base/Lid")->GetComponent<Health>();
    EXPECT_EQ(watcher->healthInAwake, lid);
    EXPECT_EQ(watcher->spawn.Get(), world.Find("/Spawn"));
    EXPECT_EQ(player->tag, "Player");
    EXPECT_EQ(player->layer, 1);
    EXPECT_EQ(world.Find("/Player/Hand")->GetComponent<Watcher>()->awakeCount, 0);

    const engine::Transform& enemy = world.Find("/Enemy")->GetTransform();
    // Rotations and nested transforms bring small rounding errors, so the vectors are compared
    // within 1e-4 and not exactly.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(enemy.Position(), glm::vec3(0, 0, 10), 1e-4f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(enemy.Forward(), glm::vec3(0, 0, -1), 1e-4f)));
}

TEST(SceneLoad, ObjectsMarkedToSurviveOutliveTheNextScene) {
    engine::World world;
    world.SetContent(TestLibrary(kFixtures));
    ASSERT_TRUE(world.LoadSceneNow("Arena")) << world.LastSceneError();
    ASSERT_TRUE(world.LoadSceneNow("Empty")) << world.LastSceneError();
    EXPECT_EQ(RootNames(world), std::vector<std::string>{"Manager"});
}

TEST(SceneLoad, DeferredLoadHappensAtTheEndOfTheFrame) {
    engine::World world;
    world.SetContent(TestLibrary(kFixtures));
    world.LoadScene("Arena");
    // LoadScene just notes the request; the world stays empty until the Tick.
    EXPECT_TRUE(world.Roots().empty());
    world.Tick(0.02);
    EXPECT_EQ(world.ActiveSceneName(), "Arena");
    EXPECT_NE(world.Find("/Enemy/Top/Lid"), nullptr);
}

TEST(SceneLoad, BrokenSceneLeavesTheWorldEmptyWithAOneLineError) {
    engine::World world;
    // Error lines start with the last folder of the content root, so here they begin with broken/
    // and not content/.
    world.SetContent(TestLibrary(kFixtures / "broken"));
    EXPECT_FALSE(world.LoadSceneNow("BadRef"));
    EXPECT_TRUE(world.Roots().empty());
    EXPECT_EQ(world.LastSceneError(),
              "broken/scenes/BadRef.json: /objects/0/components/0/spawn: no object 'B' in this scene (paths "
              "start at "
              "a root object's name)");

    EXPECT_FALSE(world.LoadSceneNow("Broken"));
    // The wording after this prefix is left open; the next check just demands that it holds no
    // line break.
    EXPECT_TRUE(world.LastSceneError().starts_with("broken/scenes/Broken.json:3: syntax error: "))
        << world.LastSceneError();
    EXPECT_EQ(world.LastSceneError().find('\n'), std::string::npos);

    EXPECT_FALSE(world.LoadSceneNow("Nope"));
    EXPECT_EQ(world.LastSceneError(), "broken/scenes/Nope.json: no scene 'Nope'");
}

TEST(SceneLoad, UnresolvedAbsoluteReferenceRemovesTheSceneBeforeItWakes) {
    TempContent content;
    content.Write("scenes/Ghostly.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Watcher", "spawn": {"ref": "/A"}}]},
        {"name": "B", "components": [{"type": "Watcher", "spawn": {"ref": "/Ghost"}}]}]})");
    engine::World world;
    world.SetContent(TestLibrary(content.Root()));
    // Positions in the error path count from zero, so /objects/1/components/0/spawn is the spawn
    // field of B's first component. A's reference does resolve, yet A is removed too: the scene is
    // kept whole or not at all.
    EXPECT_FALSE(world.LoadSceneNow("Ghostly"));
    EXPECT_TRUE(world.Roots().empty());
    EXPECT_EQ(
        world.LastSceneError(),
        "content/scenes/Ghostly.json: /objects/1/components/0/spawn: no object '/Ghost' in the loaded scene");
}

}  // namespace
