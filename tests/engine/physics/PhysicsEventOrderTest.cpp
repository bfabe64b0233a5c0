#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace engine {
namespace {

using physicstest::ContactLog;
using physicstest::PhysicsScene;

// Two balls reach the wall in the same step, a third some steps later. The wall removes the first
// ball it hears about, in the middle of that step's events. Whatever the order the four were
// created in, the events follow it: pairs by their colliders' creation, within a pair the collider
// created first hears first; the removed ball hears nothing more, and the later contact arrives
// in full.
TEST(PhysicsEvents, OrderFollowsCreationAcrossStepsAndRemovals) {
    struct Case {
        const char* name;
        std::vector<std::string> created;
        std::vector<std::string> journal;
    };
    const Case cases[] = {
        {"wall first",
         {"wall", "left", "right", "late"},
         {"wall:collision:left", "wall:collision:right", "right:collision:wall", "wall:collision:late",
          "late:collision:wall"}},
        {"wall last",
         {"left", "right", "late", "wall"},
         {"left:collision:wall", "wall:collision:left", "right:collision:wall", "wall:collision:right",
          "late:collision:wall", "wall:collision:late"}},
        {"wall between",
         {"right", "wall", "late", "left"},
         {"right:collision:wall", "wall:collision:right", "wall:collision:left", "left:collision:wall",
          "wall:collision:late", "late:collision:wall"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        std::vector<std::string> journal;
        bool removed = false;
        for (const std::string& name : c.created) {
            GameObject* o = nullptr;
            if (name == "wall") {
                o = scene.Box("wall", {2, 0, 0}, {0.5f, 3, 10});
            } else {
                const float z = name == "left" ? -2.0f : name == "right" ? 2.0f : 0.0f;
                const float x = name == "late" ? -1.0f : 0.0f;  // 0.1 s behind the others
                o = scene.Ball(name, {x, 0, z}, {10, 0, 0});
            }
            auto* log = o->AddComponent<ContactLog>();
            log->journal = &journal;
            if (name == "wall") {
                log->onCollision = [&](const Collision& hit) {
                    if (!removed) {
                        removed = true;
                        scene.world.Destroy(hit.gameObject);
                    }
                };
            }
        }
        scene.Steps(30);
        EXPECT_EQ(journal, c.journal);
    }
}

}  // namespace
}  // namespace engine
