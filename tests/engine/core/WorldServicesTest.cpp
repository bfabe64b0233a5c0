/*
 * Checks how a World uses the services plugged into it: physics, a scene source and per-frame
 * systems. The fakes note the calls of interest as strings, and the tests compare whole lists, so
 * a missing, doubled or reordered call fails alike. Services handed over as unique_ptr belong to
 * the world and are watched through raw pointers. The logs and flags they write to must outlive
 * the world, because its destruction still calls into them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/PhysicsService.h"
#include "engine/core/SceneLoadOperation.h"
#include "engine/core/SceneSource.h"
#include "engine/core/StagedScene.h"
#include "engine/core/World.h"

// The world reaches the floors above it only through these interfaces; here they are stood in for
// by fakes that record what the world asks of them.
namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class FakePhysics final : public PhysicsService {
public:
    void SyncTransforms() override {}
    void Step(float) override {}
    void DispatchEvents() override {}
    // Turns a call into text: (2, 5, false) becomes "2-5 off", so a test can compare the whole
    // history with one list.
    void SetLayerCollision(int a, int b, bool collide) override {
        calls.push_back(std::to_string(a) + "-" + std::to_string(b) + (collide ? " on" : " off"));
    }
    std::vector<std::string> calls;
};

class FakeScenes final : public SceneSource {
public:
    bool InstantiateScene(World& world, const std::string& sceneName, std::string& error) override {
        // Noted before the outcome is known, so a load that fails, such as "Broken", is listed
        // too.
        loaded.push_back(sceneName);
        if (sceneName == "Broken") {
            error = "scenes/Broken.json: /objects/0: no such prefab";
            return false;
        }
        world.CreateObject(sceneName + "Root");
        return true;
    }
    // Fails for every name and leaves loaded alone, so a background load can be told apart from
    // one that went through InstantiateScene.
    std::unique_ptr<StagedScene> StageScene(const std::string& sceneName, std::string& error) override {
        error = "no background loads here: " + sceneName;
        return nullptr;
    }
    // One forbidden pair, so handing the settings over once leaves exactly one entry in
    // FakePhysics::calls.
    void ConfigurePhysics(PhysicsService& physics) const override { physics.SetLayerCollision(2, 5, false); }
    int SceneIndex(const std::string&) const override { return -1; }
    std::vector<std::string> loaded;
};

class PhaseLog final : public Component {
public:
    explicit PhaseLog(std::vector<std::string>* log) : log(log) {}
    void Update() override { log->push_back("Update"); }
    void LateUpdate() override { log->push_back("LateUpdate"); }
    void OnDestroy() override { log->push_back("OnDestroy"); }
    std::vector<std::string>* log;
};

class HookLog final : public FrameSystem {
public:
    HookLog(std::vector<std::string>* log, bool* gone) : log(log), gone(gone) {}
    // The world owns the system in the test, so this flag, kept outside the object, is how its
    // destruction can be seen.
    ~HookLog() override { *gone = true; }
    void BeforeUpdate(World&) override { log->push_back("BeforeUpdate"); }
    void AfterUpdate(World&) override { log->push_back("AfterUpdate"); }
    void Render(World&) override { log->push_back("Render"); }
    void Closing(World&) override { log->push_back("Closing"); }
    std::vector<std::string>* log;
    bool* gone;
};

TEST(WorldServices, ProjectPhysicsReachesThePhysicsWhicheverComesFirst) {
    for (const bool contentFirst : {true, false}) {
        SCOPED_TRACE(contentFirst ? "content first" : "physics first");
        World world;
        auto physics = std::make_unique<FakePhysics>();
        FakePhysics* raw = physics.get();
        if (contentFirst) {
            world.SetContent(std::make_unique<FakeScenes>());
            EXPECT_TRUE(raw->calls.empty());
            world.SetPhysics(std::move(physics));
        } else {
            world.SetPhysics(std::move(physics));
            EXPECT_TRUE(raw->calls.empty());
            world.SetContent(std::make_unique<FakeScenes>());
        }
        // The settings pass over when the second of the two services arrives, whichever that is.
        // Comparing the whole list also rules out their being applied twice.
        EXPECT_EQ(raw->calls, std::vector<std::string>{"2-5 off"});
    }
}

TEST(WorldServices, ScenesComeFromTheSceneSourceAndItsErrorsAreKept) {
    World world;
    EXPECT_FALSE(world.LoadSceneNow("Game"));  // no source yet
    EXPECT_NE(world.LastSceneError().find("no content library"), std::string::npos);

    auto source = std::make_unique<FakeScenes>();
    FakeScenes* scenes = source.get();
    world.SetContent(std::move(source));
    ASSERT_TRUE(world.LoadSceneNow("Game"));
    EXPECT_NE(world.Find("GameRoot"), nullptr);
    EXPECT_TRUE(world.LastSceneError().empty());

    EXPECT_FALSE(world.LoadSceneNow("Broken"));
    EXPECT_EQ(world.LastSceneError(), "scenes/Broken.json: /objects/0: no such prefab");
    EXPECT_EQ(world.Find("GameRoot"), nullptr);  // the old scene went first

    // A load that cannot be staged still hands back an operation. The failure is read from it
    // after one tick, not from a null pointer.
    const auto operation = world.LoadSceneAsync("Later");
    world.Tick(kFrame);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->Error(), "no background loads here: Later");
    // "Later" is absent: the failed background load did not fall back to InstantiateScene.
    EXPECT_EQ(scenes->loaded, (std::vector<std::string>{"Game", "Broken"}));
}

TEST(WorldServices, OwnedSystemsRunAtTheirPointsAndCloseBeforeTheObjectsGo) {
    // Both outlive the inner block, since PhaseLog and HookLog write to them while the world is
    // being destroyed.
    std::vector<std::string> log;
    bool gone = false;
    {
        World world;
        world.CreateObject("logger")->AddComponent<PhaseLog>(&log);
        HookLog* hooks = static_cast<HookLog*>(world.AddSystem(std::make_unique<HookLog>(&log, &gone)));
        EXPECT_EQ(world.FindSystem<HookLog>(), hooks);
        world.Tick(kFrame);
        EXPECT_EQ(
            log, (std::vector<std::string>{"BeforeUpdate", "Update", "AfterUpdate", "LateUpdate", "Render"}));
        // Emptied so that the list compared after the block holds just what the teardown logged.
        log.clear();
        EXPECT_FALSE(gone);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"Closing", "OnDestroy"}));
    EXPECT_TRUE(gone);
}

// Counts its calls; in BeforeUpdate it may register one system and take another off.
class CountingSystem : public FrameSystem {
public:
    void BeforeUpdate(World& world) override {
        ++before;
        // Each pointer is cleared once used, so the change happens in the first walk and not again
        // on later ticks.
        if (add) {
            world.AddSystem(add);
            add = nullptr;
        }
        if (remove) {
            world.RemoveSystem(remove);
            remove = nullptr;
        }
    }
    void AfterUpdate(World&) override { ++after; }
    int before = 0;
    int after = 0;
    FrameSystem* add = nullptr;
    FrameSystem* remove = nullptr;
};

TEST(WorldServices, SystemsAddedOrRemovedDuringAWalkLeaveThatWalkAsItWas) {
    // Few systems and more than fit the walk's copy on the stack.
    for (const size_t others : {size_t{2}, size_t{40}}) {
        World world;
        CountingSystem first;
        // Sized once and never grown, so the addresses given to the world stay valid.
        std::vector<CountingSystem> rest(others);
        CountingSystem late;
        world.AddSystem(&first);
        for (CountingSystem& s : rest) {
            world.AddSystem(&s);
        }
        first.add = &late;
        first.remove = &rest.back();
        world.Tick(kFrame);
        // The BeforeUpdate walk keeps the list it started with, but the AfterUpdate walk of the
        // same tick already sees both changes: late counts 0 then 1, the removed system 1 then 0.
        EXPECT_EQ(late.before, 0) << others << ": added during the walk, seen from the next one";
        EXPECT_EQ(late.after, 1) << others;
        EXPECT_EQ(rest.back().before, 1) << others << ": removed during the walk, still in it";
        EXPECT_EQ(rest.back().after, 0) << others;
        EXPECT_EQ(rest.front().before, 1) << others;
        // These systems are locals declared after the world and die before it, so they are taken
        // off first. The loop passes rest.back() a second time, so removing an absent system has
        // to be harmless.
        world.RemoveSystem(&late);
        for (CountingSystem& s : rest) {
            world.RemoveSystem(&s);
        }
        world.RemoveSystem(&first);
    }
}

}  // namespace
}  // namespace engine
