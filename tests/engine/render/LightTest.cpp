/*
 * Checks that the main light is found by skipping disabled lights and inactive objects, and that
 * its direction follows the object's rotation.
 */
#include "engine/render/Light.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

using engine::Light;

TEST(Light, MainIsTheFirstEnabledLightOnAnActiveObject) {
    engine::World world;
    EXPECT_EQ(Light::Main(world), nullptr);
    world.CreateObject("Off")->AddComponent<Light>()->SetEnabled(false);
    engine::GameObject* hidden = world.CreateObject("Hidden");
    hidden->AddComponent<Light>();
    hidden->SetActive(false);
    EXPECT_EQ(Light::Main(world), nullptr);

    engine::GameObject* sun = world.CreateObject("Sun");
    sun->GetTransform().SetLocalEulerAngles({90, 0, 0});
    auto* light = sun->AddComponent<Light>();
    // A second usable light, created after the sun, makes the next check depend on order: the
    // earlier one must win.
    world.CreateObject("Fill")->AddComponent<Light>();
    EXPECT_EQ(Light::Main(world), light);
    const glm::vec3 direction = light->Direction();
    EXPECT_NEAR(direction.y, -1.0f, 1e-5f) << "pitched down by 90 degrees it shines straight down";
}

}  // namespace
