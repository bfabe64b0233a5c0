/*
 * Checks what Prefab::Instantiate builds in a world: nested objects with their overrides, wired
 * references, the pose, and the moment at which Awake runs. A test loads a prefab, instantiates
 * it, finds objects by path and compares pointers, so a reference into the wrong instance fails
 * even if the target looks alike. Watcher keeps counts and notes from its Awake, which lets a test
 * tell afterwards what was already set at that time. Tests on the class fixture get a new library
 * and world each, and the others create their own.
 */
#include "engine/content/Prefab.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <optional>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Euler.h"
#include "engine/core/World.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/engine/content/TempContent.h"
#include "tests/engine/content/TestComponents.h"

namespace {

using contenttest::Health;
using contenttest::Mover;
using contenttest::Watcher;
using engine::ContentLibrary;
using engine::GameObject;
using engine::Prefab;

// The tests below rely on the contents of Towers/Big3 and Effects/Homing in this folder, so
// editing those files can break them.
const std::filesystem::path kFixtures = std::filesystem::path(TOWERBALL_TEST_DATA_DIR) / "content";

bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

class PrefabTest : public ::testing::Test {
protected:
    // Reports a failed load with the library's errors but does not stop the test, because a fatal
    // assertion cannot be used in a function that returns a value. Callers have to assert on the
    // result before using it.
    std::shared_ptr<const Prefab> Load(const std::string& path) {
        auto prefab = library.Load<Prefab>(path);
        EXPECT_TRUE(prefab) << DumpErrors(library);
        return prefab;
    }

    // Comes before the world so that it is destroyed after it. It is needed beyond loading, since
    // instantiating a prefab can still add errors to it.
    ContentLibrary library{kFixtures, contenttest::MakeRegistry()};
    engine::World world;
};

TEST_F(PrefabTest, NestedInstanceAppliesOverridesAndKeepsReferencesInTheirOwnDocument) {
    const auto prefab = Load("Towers/Big3");
    ASSERT_TRUE(prefab);
    GameObject* root = prefab->Instantiate(world);
    GameObject* base = root->FindPath("Base");
    GameObject* top = root->FindPath("Top");
    ASSERT_TRUE(base && top);

    // Overrides change only the fields they name.
    const Mover* baseMover = base->GetComponent<Mover>();
    EXPECT_FLOAT_EQ(baseMover->speed, 4.0f);
    EXPECT_FLOAT_EQ(baseMover->offsetY, 0.5f);
    // Base and Top each have a Lid, and the two keep separate values, 9 and 5.
    EXPECT_EQ(base->FindPath("Lid")->GetComponent<Health>()->hitPoints, 9);
    EXPECT_EQ(top->FindPath("Lid")->GetComponent<Health>()->hitPoints, 5);

    // The nested prefab's own reference points inside its instance; an override's reference is
    // relative to the outer document and replaces it.
    EXPECT_EQ(baseMover->follow.Get(), &base->FindPath("Lid")->GetTransform());
    EXPECT_EQ(top->GetComponent<Mover>()->follow.Get(), &base->GetTransform());

    // Objects hold the layer as an index, so the name is looked up in the project's list, where
    // Tower is 2.
    EXPECT_EQ(root->layer, library.LayerIndex("Tower"));
    EXPECT_EQ(root->tag, "Enemy");
    EXPECT_TRUE(Near(base->GetTransform().LocalPosition(), {0, 0, 2}));
}

// Two instances of one prefab share nothing they refer to. If references were resolved once for
// the prefab, both Watchers would point at the same Lid and one of the checks would fail.
TEST_F(PrefabTest, EachInstanceReferencesItsOwnObjects) {
    const auto prefab = Load("Towers/Big3");
    ASSERT_TRUE(prefab);
    GameObject* first = prefab->Instantiate(world);
    GameObject* second = prefab->Instantiate(world);
    EXPECT_EQ(first->GetComponent<Watcher>()->health.Get(),
              first->FindPath("Base/Lid")->GetComponent<Health>());
    EXPECT_EQ(second->GetComponent<Watcher>()->health.Get(),
              second->FindPath("Base/Lid")->GetComponent<Health>());
}

TEST_F(PrefabTest, AwakeSeesWiredReferences) {
    const auto prefab = Load("Towers/Big3");
    ASSERT_TRUE(prefab);
    GameObject* root = prefab->Instantiate(world);
    const Watcher* watcher = root->GetComponent<Watcher>();
    // The order matters here: references are filled in first and Awake runs after that, once,
    // before Instantiate returns.
    EXPECT_EQ(watcher->awakeCount, 1);
    EXPECT_EQ(watcher->healthInAwake, root->FindPath("Base/Lid")->GetComponent<Health>());
    EXPECT_TRUE(watcher->damageableInAwake);
}

TEST_F(PrefabTest, InterfaceReferenceReadsEmptyOnceTheComponentIsDestroyed) {
    const auto prefab = Load("Towers/Big3");
    ASSERT_TRUE(prefab);
    GameObject* root = prefab->Instantiate(world);
    Watcher* watcher = root->GetComponent<Watcher>();
    ASSERT_TRUE(watcher->damageable);
    // The call goes through the interface reference to the Lid's Health, which the prefab sets to
    // 9, so 7 is left.
    watcher->damageable->Damage(2);
    EXPECT_EQ(root->FindPath("Base/Lid")->GetComponent<Health>()->hitPoints, 7);

    world.Destroy(root->FindPath("Base/Lid"));
    // The references are read after a tick and not right after Destroy, so the test says nothing
    // about what they hold in between.
    world.Tick(0.02);
    // The Watcher sits on the root and lives on, so its references outlast their target. Both the
    // interface reference and the typed one must then read empty and not dangle.
    EXPECT_FALSE(watcher->damageable);
    EXPECT_EQ(watcher->damageable.Get(), nullptr);
    EXPECT_FALSE(watcher->health);
}

// One way of calling Instantiate and the world pose it should give.
struct PoseCase {
    std::string name;
    bool withParent;
    // Left empty, the position stored in the prefab is used. The rotation works likewise and is
    // chosen separately.
    std::optional<glm::vec3> position;
    std::optional<glm::vec3> rotationDegrees;
    glm::vec3 expectedWorldPosition;
    // Where the object's +z axis points: (0, 0, 1) when unturned, (1, 0, 0) after a yaw of 90
    // degrees.
    glm::vec3 expectedWorldForward;
};

void PrintTo(const PoseCase& c, std::ostream* os) {
    *os << c.name;
}

class PrefabPoseTest : public ::testing::TestWithParam<PoseCase> {};

TEST_P(PrefabPoseTest, StoredPoseIsWorldWithoutParentAndLocalUnderOne) {
    const PoseCase& c = GetParam();
    TempContent content;
    content.Write("resources/Posed.json", R"({"position": [1, 2, 3], "rotation": [0, 90, 0]})");
    ContentLibrary library(content.Root(), contenttest::MakeRegistry());
    const auto prefab = library.Load<Prefab>("Posed");
    ASSERT_TRUE(prefab) << DumpErrors(library);
    engine::World world;
    // Made in every case but passed on only when the case asks for it. Its shift and turn make a
    // mix-up of local and world pose visible.
    GameObject* parent = world.CreateObject("Parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    // Stays empty unless the case gives angles, which tells Instantiate to keep the stored
    // rotation.
    std::optional<glm::quat> rotation;
    if (c.rotationDegrees) {
        rotation = engine::QuatFromEuler(*c.rotationDegrees);
    }
    GameObject* root = prefab->Instantiate(world, c.position, rotation, c.withParent ? parent : nullptr);
    EXPECT_EQ(root->Parent(), c.withParent ? parent : nullptr);
    // The comparison is in world space. A yaw of 90 takes (x, y, z) to (z, y, -x), so a local (1,
    // 2, 3) becomes (3, 2, -1) before the parent's 10 is added to x.
    EXPECT_TRUE(Near(root->GetTransform().Position(), c.expectedWorldPosition))
        << root->GetTransform().Position().x << " " << root->GetTransform().Position().y << " "
        << root->GetTransform().Position().z;
    EXPECT_TRUE(Near(root->GetTransform().Forward(), c.expectedWorldForward));
}

// The last case shows that a pose passed in is not relative to the parent: read as local, (5, 0,
// 0) would land at (10, 0, -5), but it is expected to stay where it is.
INSTANTIATE_TEST_SUITE_P(
    Poses, PrefabPoseTest,
    ::testing::Values(
        PoseCase{"StoredAsWorld", false, std::nullopt, std::nullopt, {1, 2, 3}, {1, 0, 0}},
        PoseCase{"GivenPositionKeepsStoredRotation",
                 false,
                 glm::vec3(5, 0, 0),
                 std::nullopt,
                 {5, 0, 0},
                 {1, 0, 0}},
        // Under a parent at x=10 turned 90 degrees, local (1, 2, 3) lands at (13, 2, -1)
        // and the local yaw of 90 adds up to 180.
        PoseCase{"StoredAsLocalUnderParent", true, std::nullopt, std::nullopt, {13, 2, -1}, {0, 0, -1}},
        PoseCase{"GivenPoseIsWorldUnderParent",
                 true,
                 glm::vec3(5, 0, 0),
                 glm::vec3(0, 0, 0),
                 {5, 0, 0},
                 {0, 0, 1}}),
    [](const auto& info) { return info.param.name; });

TEST(PrefabInstantiate, InactiveObjectsWakeOnActivationWithReferencesSet) {
    TempContent content;
    content.Write("resources/Sleeper.json", R"({"children": [
        {"name": "Target", "components": [{"type": "Health"}]},
        {"name": "Sleeper", "active": false,
         "components": [{"type": "Watcher", "health": {"ref": "Target"}}],
         "children": [{"name": "Inner", "components": [{"type": "Watcher"}]}]}]})");
    ContentLibrary library(content.Root(), contenttest::MakeRegistry());
    const auto prefab = library.Load<Prefab>("Sleeper");
    ASSERT_TRUE(prefab) << DumpErrors(library);
    engine::World world;
    GameObject* root = prefab->Instantiate(world);
    GameObject* sleeper = root->FindPath("Sleeper");
    EXPECT_FALSE(sleeper->ActiveSelf());
    // Inner is not marked inactive itself; it is so only because its parent is.
    EXPECT_FALSE(root->FindPath("Sleeper/Inner")->ActiveInHierarchy());
    EXPECT_EQ(sleeper->GetComponent<Watcher>()->awakeCount, 0);

    // Wakes the object and the active child below it before returning, so the counts can be read
    // at once.
    sleeper->SetActive(true);
    EXPECT_EQ(sleeper->GetComponent<Watcher>()->awakeCount, 1);
    // The reference was written while the object was still asleep, so the late Awake finds it set.
    EXPECT_EQ(sleeper->GetComponent<Watcher>()->healthInAwake,
              root->FindPath("Target")->GetComponent<Health>());
    EXPECT_EQ(root->FindPath("Sleeper/Inner")->GetComponent<Watcher>()->awakeCount, 1);
}

// An inactive object puts off Awake, but a disabled component does not: Awake runs once and only
// OnEnable is held back.
TEST(PrefabInstantiate, DisabledComponentWakesWithoutOnEnable) {
    TempContent content;
    content.Write("resources/Off.json", R"({"components": [{"type": "Watcher", "enabled": false}]})");
    ContentLibrary library(content.Root(), contenttest::MakeRegistry());
    const auto prefab = library.Load<Prefab>("Off");
    ASSERT_TRUE(prefab) << DumpErrors(library);
    engine::World world;
    const Watcher* watcher = prefab->Instantiate(world)->GetComponent<Watcher>();
    EXPECT_FALSE(watcher->IsEnabled());
    EXPECT_EQ(watcher->awakeCount, 1);
    EXPECT_EQ(watcher->enableCount, 0);
}

TEST(PrefabInstantiate, AbsoluteReferenceResolvesInTheLoadedScene) {
    ContentLibrary library(kFixtures, contenttest::MakeRegistry());
    const auto prefab = library.Load<Prefab>("Effects/Homing");
    ASSERT_TRUE(prefab) << DumpErrors(library);
    engine::World world;
    // Has to exist before Instantiate is called. The prefab refers to "/Spawn", and a path with a
    // leading slash is looked up among the world's objects at that moment, not inside the prefab.
    GameObject* spawn = world.CreateObject("Spawn");
    EXPECT_EQ(prefab->Instantiate(world)->GetComponent<Watcher>()->spawn.Get(), spawn);
    EXPECT_FALSE(library.HasErrors()) << DumpErrors(library);
}

// The prefab loads without trouble, because the target can be looked for only once there is a
// world. The failure shows up when instantiating: the object is still created and woken, with an
// empty reference, and the error goes to the library that loaded the prefab.
TEST(PrefabInstantiate, AbsoluteReferenceWithoutTargetIsReportedAndLeftEmpty) {
    ContentLibrary library(kFixtures, contenttest::MakeRegistry());
    const auto prefab = library.Load<Prefab>("Effects/Homing");
    ASSERT_TRUE(prefab) << DumpErrors(library);
    engine::World world;
    GameObject* root = prefab->Instantiate(world);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->GetComponent<Watcher>()->spawn);
    EXPECT_EQ(root->GetComponent<Watcher>()->awakeCount, 1);
    EXPECT_TRUE(HasError(library, "content/resources/Effects/Homing.json", "/components/0/spawn",
                         "no object '/Spawn' in the loaded scene"));
}

TEST(PrefabInstantiate, PrefabSpawnedFromAwakeIsComplete) {
    TempContent content;
    // An empty path means the prefab's own root, so the Watcher refers to the Health beside it.
    // That Health comes later in the list, so all components must exist before references are set.
    content.Write("resources/Child.json", R"({"components": [{"type": "Watcher", "health": {"ref": ""}},
                                                              {"type": "Health"}]})");
    content.Write("resources/Parent.json", R"({"components": [{"type": "Spawner", "prefab": "Child"}]})");
    ContentLibrary library(content.Root(), contenttest::MakeRegistry());
    const auto prefab = library.Load<Prefab>("Parent");
    ASSERT_TRUE(prefab) << DumpErrors(library);
    engine::World world;
    // The child is instantiated while this call is still running. The inner instance has to be
    // finished by itself, wired and woken once, without waiting for the outer one.
    GameObject* root = prefab->Instantiate(world);
    GameObject* spawned = root->GetComponent<contenttest::Spawner>()->spawned;
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->Parent(), root);
    EXPECT_EQ(spawned->GetComponent<Watcher>()->awakeCount, 1);
    EXPECT_EQ(spawned->GetComponent<Watcher>()->healthInAwake, spawned->GetComponent<Health>());
}

}  // namespace
