/*
 * Loads the Arena scene into a fresh world for each test and checks what its rendering components
 * hold, without drawing a picture. The fixture seeds the random source, hands the world its
 * content library and loads the scene; the tests then find objects by path and read or change
 * their components. Trails and particles advance with World::Tick, so a test moves its objects
 * first, ticks, and reads the results afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/content/ContentLibrary.h"
#include "engine/content/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;

class RenderScene : public ::testing::Test {
protected:
    void SetUp() override {
        world.random.SetSeed(3);
        world.SetContent(RenderContent());
        ASSERT_TRUE(world.LoadSceneNow("Arena")) << world.LastSceneError();
    }
    // Null covers both a path that finds no object and an object without a MeshRenderer.
    MeshRenderer* Renderer(const char* path) const {
        GameObject* object = world.Find(path);
        return object ? object->GetComponent<MeshRenderer>() : nullptr;
    }
    World world;
};

TEST_F(RenderScene, LoadsEverythingARendererNeeds) {
    Camera* camera = Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetGameObject().name, "Main Camera");
    EXPECT_EQ(camera->clearFlags, EnCameraClear::GRADIENT);

    Light* sun = Light::Main(world);
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->shadows, EnLightShadows::SOFT);
    EXPECT_LT(sun->Direction().y, 0.0f) << "the sun shines downwards";

    MeshRenderer* floor = Renderer("Floor");
    ASSERT_NE(floor, nullptr);
    EXPECT_FALSE(floor->castShadows);
    EXPECT_EQ(floor->SharedMaterial()->Texture(), "Textures/Grid");
    EXPECT_FLOAT_EQ(floor->WorldBounds().Size().z, 14.0f);

    MeshRenderer* goal = Renderer("Goal");
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->MeshPath(), "Meshes/Goal");
    EXPECT_EQ(goal->GetBlendShapeWeight(0), 50.0f);
    EXPECT_TRUE(goal->SharedMaterialAt(1)->IsTransparent());

    // The camera sees the arena: the screen centre falls on the floor ahead of it.
    const Ray ray = camera->ScreenPointToRay({270, 480}, {540, 960});
    ASSERT_LT(ray.direction.y, 0.0f);
    // Distance along the ray to the plane y = 0: an origin 10 up with direction.y = -0.5 gives 20.
    // The assertion above rules out a level ray, which would divide by zero, and an upward one.
    const glm::vec3 hit = ray.GetPoint(-ray.origin.y / ray.direction.y);
    EXPECT_TRUE(floor->WorldBounds().Contains(hit));
}

TEST_F(RenderScene, TowerColourFadesOnEveryRendererSharingTheMaterial) {
    MeshRenderer* block0 = Renderer("Tower/Block0");
    MeshRenderer* block1 = Renderer("Tower/Block1");
    MeshRenderer* goal = Renderer("Goal");
    ASSERT_TRUE(block0 && block1 && goal);
    // These compare pointers, so equal copies of a material would fail. The colour test below
    // depends on that: it writes through one block and reads through the others.
    ASSERT_EQ(block0->SharedMaterial(), block1->SharedMaterial());
    ASSERT_EQ(block0->SharedMaterial(), goal->SharedMaterial());
    ASSERT_EQ(block0->SharedMesh(), block1->SharedMesh());

    const Color blue(0.1f, 0.3f, 0.9f, 1.0f);
    block0->SharedMaterial()->SetColor(blue);
    EXPECT_EQ(block1->SharedMaterial()->Color(), blue);
    EXPECT_EQ(goal->MaterialForSubMesh(0)->Color(), blue);
}

TEST_F(RenderScene, TicksHeadlessWithTrailsAndParticles) {
    GameObject* ball = world.Find("Ball");
    ASSERT_NE(ball, nullptr);
    auto* trail = ball->GetComponent<TrailRenderer>();
    auto* fire = ball->GetComponentInChildren<ParticleSystem>();
    ASSERT_TRUE(trail && fire);
    // Each frame turns the ball 0.05 rad on a circle of radius 2, about 0.1 units, so the trail
    // has a moving object to follow. The position is set before the tick so that the newest point
    // matches it exactly.
    for (int frame = 0; frame < 120; ++frame) {
        const float angle = static_cast<float>(frame) * 0.05f;
        ball->GetTransform().SetPosition({2.0f * std::sin(angle), 0.3f, 2.0f * std::cos(angle)});
        world.Tick(kFrame);
    }
    EXPECT_NEAR(world.time.time, 2.0, 1e-9);
    ASSERT_GE(trail->Points().size(), 2u);
    EXPECT_EQ(trail->Points().back().position, ball->GetTransform().Position());
    EXPECT_LE(world.time.time - trail->Points().front().time, 0.5 + 1e-9);
    EXPECT_TRUE(fire->IsPlaying());
    EXPECT_GT(fire->ParticleCount(), 0u);
    EXPECT_FALSE(fire->Particles().front().trail.empty());
    EXPECT_TRUE(Camera::Main(world));
}

TEST_F(RenderScene, CrashEffectTakesTheTowerMaterialOnEachChild) {
    const auto crash = engine::ContentLibrary::Of(world)->Load<Prefab>("Effects/Crash");
    ASSERT_TRUE(crash) << DumpErrors(*engine::ContentLibrary::Of(world));
    MeshRenderer* block = Renderer("Tower/Block0");
    GameObject* effect = crash->Instantiate(world, block->GetTransform().Position(), std::nullopt);
    std::vector<ParticleSystem*> systems;
    effect->GetComponentsInChildren(systems);
    // The count is asserted first because the rest of the test indexes the list: the system that
    // bursts and is stopped is at 0, the child that must play on is at 1.
    ASSERT_EQ(systems.size(), 2u);
    for (ParticleSystem* system : systems) {
        system->SetMaterial(block->SharedMaterial());
        EXPECT_EQ(system->GetMaterial(), block->SharedMaterial().get());
    }
    world.Tick(kFrame);
    EXPECT_EQ(systems[0]->ParticleCount(), 12u) << "the burst";
    systems[0]->Stop(true);
    world.Tick(0.1);
    EXPECT_FALSE(systems[0]->IsPlaying());
    EXPECT_TRUE(systems[1]->IsPlaying()) << "a child system is a system of its own";
    EXPECT_GT(systems[1]->ParticleCount(), 0u);
}

}  // namespace
