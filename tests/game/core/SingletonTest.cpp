#include "game/core/Singleton.h"

#include <gtest/gtest.h>

namespace MissionSystem {
class TestMissionsManager : public Singleton<TestMissionsManager> {};
}  // namespace MissionSystem

namespace {

class PlainManager : public Singleton<PlainManager> {};

TEST(SingletonInstance, CreatesNamedObjectOnceWhenNoneExists) {
    engine::World world;
    MissionSystem::TestMissionsManager* created = MissionSystem::TestMissionsManager::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetGameObject().name, "(singleton) MissionSystem.TestMissionsManager");
    EXPECT_EQ(MissionSystem::TestMissionsManager::Instance(), created);
    EXPECT_EQ(world.Roots().size(), 1u);
}

TEST(SingletonInstance, FindsTheSceneManagerAndReplacesADestroyedOne) {
    engine::World world;
    engine::GameObject* holder = world.CreateObject("Managers");
    PlainManager* placed = holder->AddComponent<PlainManager>();
    EXPECT_EQ(PlainManager::Instance(), placed);

    world.Destroy(holder);
    world.Tick(1.0 / 60);
    PlainManager* replacement = PlainManager::Instance();
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->GetGameObject().name, "(singleton) PlainManager");
}

TEST(SingletonInstance, EachWorldHasItsOwn) {
    auto first = std::make_unique<engine::World>();
    PlainManager* a = PlainManager::Instance();
    {
        engine::World second;
        EXPECT_NE(PlainManager::Instance(), a);
    }
    EXPECT_EQ(PlainManager::Instance(), a);
}

}  // namespace
