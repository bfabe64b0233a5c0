/*
 * Checks when a cached shadow map of still casters has to be redrawn, and which casters count as
 * still. Scene plays the renderer: its Frame hands the casters, sun and map size to Update, asks
 * Stale, then reports the redraw with MarkDrawn. A caster enters the map after kSettle unchanged
 * frames and leaves it at its first change, and either event makes the map stale. Several tests
 * run six frames first, so that floor and tower have settled before something is changed.
 */
#include "engine/render/StaticShadowCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

namespace {

using engine::StaticShadowCache;

// Unchanged frames a caster needs to count as still. The frame that first shows it or last changed
// it is not one of them: first seen in frame 1, it is still from frame 4.
constexpr int kSettle = 3;
const glm::vec3 kSun = glm::normalize(glm::vec3(0.3f, -1.0f, 0.2f));

// An arena floor and a tower that stand still, and a character that runs every frame.
struct Scene {
    // These ints serve as identities: the casters hold their addresses and the values play no
    // part. A copied Scene would have casters pointing into the original.
    int floorKey = 0;
    int towerKey = 0;
    int runnerKey = 0;
    int floorMesh = 0;
    int boxMesh = 0;
    std::vector<StaticShadowCache::Caster> casters{
        {&floorKey, &floorMesh, glm::mat4(1.0f), false},
        {&towerKey, &boxMesh, glm::translate(glm::mat4(1.0f), {2.0f, 1.0f, 5.0f}), false},
        {&runnerKey, &boxMesh, glm::mat4(1.0f), false},
    };
    glm::vec3 sun = kSun;
    int mapSize = 512;
    int frame = 0;

    // One frame: the runner moves on, the cache sees the casters and the map is redrawn if stale.
    // Returns whether it was.
    bool Frame(StaticShadowCache& cache) {
        casters[2].model = glm::translate(glm::mat4(1.0f), {0.1f * static_cast<float>(++frame), 0.0f, 0.0f});
        cache.Update(casters, sun, mapSize);
        // Stale has to be read before MarkDrawn, which ends the staleness; the other way round
        // Frame would report no redraw.
        const bool stale = cache.Stale();
        cache.MarkDrawn();
        return stale;
    }
};

TEST(StaticShadowCache, StillCastersSettleIntoTheMapOnceAndMovingOnesNever) {
    StaticShadowCache cache(kSettle);
    Scene scene;
    std::vector<bool> redrawn;
    // Nine frames: settling is over in the fourth, and the other five show that a settled map is
    // not redrawn again.
    for (int i = 0; i < 3 * kSettle; ++i) {
        redrawn.push_back(scene.Frame(cache));
    }
    // Drawn at the first frame (nothing cached yet) and when the floor and tower have settled.
    const std::vector<bool> expected{true, false, false, true, false, false, false, false, false};
    EXPECT_EQ(redrawn, expected);
    EXPECT_TRUE(cache.IsStill(0));
    EXPECT_TRUE(cache.IsStill(1));
    EXPECT_FALSE(cache.IsStill(2)) << "the runner is drawn every frame";
    EXPECT_TRUE(cache.AnyStill());
}

TEST(StaticShadowCache, TheCachedMapGoesStaleWhenWhatItShowsChanges) {
    struct Case {
        std::string what;
        std::function<void(Scene&)> change;
        bool stale;
    };
    const std::vector<Case> cases{
        {"nothing but the runner moves", [](Scene&) {}, false},
        {"the tower is knocked over",
         [](Scene& s) {
             s.casters[1].model = glm::rotate(s.casters[1].model, 0.3f, {1.0f, 0.0f, 0.0f});
         },
         true},
        {"the tower swaps to its broken mesh", [](Scene& s) { s.casters[1].mesh = &s.floorMesh; }, true},
        {"the tower is gone", [](Scene& s) { s.casters.erase(s.casters.begin() + 1); }, true},
        {"the runner is gone", [](Scene& s) { s.casters.pop_back(); }, false},
        {"a new ball appears",
         [](Scene& s) {
             // The address of mapSize is just a key that no other caster uses. The ball has not
             // settled, so it is not in the cached map and its arrival leaves the map valid.
             s.casters.push_back({&s.mapSize, &s.boxMesh, glm::mat4(1.0f), false});
         },
         false},
        {"the sun turns", [](Scene& s) { s.sun = glm::normalize(glm::vec3(-0.3f, -1.0f, 0.2f)); }, true},
        {"the quality level changes the map's size", [](Scene& s) { s.mapSize = 1024; }, true},
    };
    for (const Case& c : cases) {
        StaticShadowCache cache(kSettle);
        Scene scene;
        for (int i = 0; i < 2 * kSettle; ++i) {
            scene.Frame(cache);
        }
        c.change(scene);
        EXPECT_EQ(scene.Frame(cache), c.stale) << c.what;
        // Checking stops at two frames on purpose: a tower that moved would settle three frames
        // after its change and rightly cause another redraw.
        EXPECT_FALSE(scene.Frame(cache)) << c.what << ": one redraw is enough";
    }
}

TEST(StaticShadowCache, AMovedCasterIsDrawnEveryFrameUntilItRestsAgain) {
    StaticShadowCache cache(kSettle);
    Scene scene;
    for (int i = 0; i < 2 * kSettle; ++i) {
        scene.Frame(cache);
    }
    // The tower is hit and its blocks fly for a while: the map is redrawn once without it, and
    // again once it has come to rest.
    std::vector<bool> redrawn;
    std::vector<bool> towerStill;
    for (int i = 0; i < 5; ++i) {
        // The translation builds on the previous one, so the model differs in each of the five
        // frames and the count of unchanged frames keeps starting over.
        scene.casters[1].model = glm::translate(scene.casters[1].model, {0.0f, -0.1f, 0.0f});
        redrawn.push_back(scene.Frame(cache));
        towerStill.push_back(cache.IsStill(1));
    }
    for (int i = 0; i < kSettle + 1; ++i) {
        redrawn.push_back(scene.Frame(cache));
        towerStill.push_back(cache.IsStill(1));
    }
    // Five moving frames, then four at rest. The first move takes the tower out of the map, the
    // third frame at rest (index 7) puts it back, and the last one shows that the map stays valid.
    EXPECT_EQ(redrawn, (std::vector<bool>{true, false, false, false, false, false, false, true, false}));
    EXPECT_EQ(towerStill, (std::vector<bool>{false, false, false, false, false, false, false, true, true}));
    EXPECT_TRUE(cache.IsStill(0)) << "the floor stayed in the map throughout";
}

TEST(StaticShadowCache, ADeformingMeshNeverSettles) {
    StaticShadowCache cache(kSettle);
    Scene scene;
    // Model and mesh pointer stay the same while a mesh deforms, so this flag alone has to keep
    // the tower out of the map.
    scene.casters[1].deforming = true;
    for (int i = 0; i < 3 * kSettle; ++i) {
        scene.Frame(cache);
        EXPECT_FALSE(cache.IsStill(1));
    }
}

TEST(StaticShadowCache, ResetDrawsTheMapAgain) {
    StaticShadowCache cache(kSettle);
    Scene scene;
    for (int i = 0; i < 2 * kSettle; ++i) {
        scene.Frame(cache);
    }
    // Reset drops the settling counts along with the map, so the next frame behaves like the first
    // one of a new cache: a redraw, with no caster still yet.
    cache.Reset();
    EXPECT_TRUE(scene.Frame(cache));
    EXPECT_FALSE(cache.AnyStill()) << "stillness is measured again from the reset on";
}

}  // namespace
