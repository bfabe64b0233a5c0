/*
 * Checks that Instance returns the manager already in the current world or creates one on a named
 * root object, while Find only looks. The test types derive from Singleton with themselves as the
 * argument, and one family wakes its members in a chain. What is found belongs to one world, so
 * the tests build, nest and drop worlds to see the lookup follow.
 */
#include "game/core/Singleton.h"

#include <gtest/gtest.h>

namespace MissionSystem {
// Sits in a namespace to show that the created object's name joins the qualified parts with a dot.
class TestMissionsManager : public Singleton<TestMissionsManager> {};
}  // namespace MissionSystem

class PlainTestManager : public Singleton<PlainTestManager> {};

// Managers that ask for others while they wake, so the cache grows under a slot being filled.
template <int N>
class ChainedTestManager : public Singleton<ChainedTestManager<N>> {
public:
    void Awake() override {
        if constexpr (N > 0) {
            next = ChainedTestManager<N - 1>::Instance();
        }
    }
    ChainedTestManager<N - 1>* next = nullptr;
};
// Ends the chain: ChainedTestManager<0> still names this type for its next pointer, which stays
// null.
template <>
class ChainedTestManager<-1> {};

namespace {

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
    PlainTestManager* placed = holder->AddComponent<PlainTestManager>();
    EXPECT_EQ(PlainTestManager::Instance(), placed);

    world.Destroy(holder);
    world.Tick(1.0 / 60);
    PlainTestManager* replacement = PlainTestManager::Instance();
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->GetGameObject().name, "(singleton) PlainTestManager");
}

TEST(SingletonInstance, AManagerThatCreatesOthersWhileWakingIsKept) {
    engine::World world;
    ChainedTestManager<12>* top = ChainedTestManager<12>::Instance();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(ChainedTestManager<12>::Instance(), top);
    ASSERT_NE(top->next, nullptr);
    EXPECT_EQ(ChainedTestManager<11>::Instance(), top->next);
    EXPECT_EQ(ChainedTestManager<0>::Find(), ChainedTestManager<0>::Instance());
    // Managers 12 down to 0 make 13 roots, so none was created twice.
    EXPECT_EQ(world.Roots().size(), 13u);
}

TEST(SingletonFind, FindsTheSceneManagerButNeverCreatesOne) {
    engine::World world;
    EXPECT_EQ(PlainTestManager::Find(), nullptr);
    EXPECT_TRUE(world.Roots().empty());
    PlainTestManager* placed = world.CreateObject("Managers")->AddComponent<PlainTestManager>();
    EXPECT_EQ(PlainTestManager::Find(), placed);
    world.Destroy(&placed->GetGameObject());
    // No Tick has run since Destroy, so Find must already stop returning the manager.
    EXPECT_EQ(PlainTestManager::Find(), nullptr);
}

TEST(SingletonInstance, EachWorldHasItsOwn) {
    auto first = std::make_unique<engine::World>();
    PlainTestManager* a = PlainTestManager::Instance();
    {
        // The newer world is the current one inside this block; when it ends, lookups go back to
        // the first world.
        engine::World second;
        EXPECT_NE(PlainTestManager::Instance(), a);
    }
    EXPECT_EQ(PlainTestManager::Instance(), a);
}

}  // namespace
