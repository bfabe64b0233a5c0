/*
 * Photographs the shop's balls, characters and arenas one after another, using the live world and
 * window. Three loops each build a model on a stand far from the arena and hand it to one shared
 * step, which places the main camera, ticks the world, saves the picture and destroys the model
 * before the next is built. The first failed save ends the work with -1, leaving the pictures
 * already saved in the folder.
 */
#include "app/IconRenderer.h"

#include <iostream>
#include <string>

#include "app/Window.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/match/CameraPosition.h"
#include "game/shop/CharacterSkin.h"
#include "game/shop/ShopManager.h"

namespace {

// Far from the arena, so that nothing of it is in the picture.
const glm::vec3 kStand(400.0f, 0.0f, 0.0f);
// A fixed step, so that game time moves on equally for each picture however long a save takes.
constexpr double kFrame = 1.0 / 60.0;

// A camera pose: with no yaw the camera looks along +z, and a positive x angle, in degrees, tips
// it down. That is why the eyes sit at negative z.
struct Shot {
    glm::vec3 eye;  // from the stand
    glm::vec3 euler;
};

// The ball fills the frame; the character from the knees up with room over its head (the price
// plate covers the lower third of the icon); the arena from above.
const Shot kBallShot{{0.0f, 0.0f, -2.6f}, {0.0f, 0.0f, 0.0f}};
// The 12 degree tilt drops the line of sight by 2.8 * tan(12) = 0.6 on the way to the stand, so it
// passes about 1.3 above the stand's floor.
const Shot kCharacterShot{{0.0f, 1.9f, -2.8f}, {12.0f, 0.0f, 0.0f}};
// From 3.6 up at 42 degrees the line of sight meets the floor 3.6 / tan(42) = 4.0 ahead, at z =
// 0.4, just short of the goal at z = 1.2.
const Shot kAreaShot{{0.0f, 3.6f, -3.6f}, {42.0f, 0.0f, 0.0f}};

// The position is local to the parent, so callers lay parts out around zero and only the parent
// needs moving to the stand.
engine::MeshRenderer* AddPart(engine::World& world, engine::GameObject* parent, const std::string& name,
                              const engine::MeshAsset& mesh, std::shared_ptr<const engine::Material> material,
                              const glm::vec3& position) {
    engine::GameObject* part = world.CreateObject(name, parent);
    part->GetTransform().SetLocalPosition(position);
    auto* renderer = part->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(mesh.Shared());
    renderer->SetSharedMaterial(std::move(material));
    return renderer;
}

// Moves a freshly built mesh into shared ownership, so that one asset can serve several parts, as
// the two posts and the four aim dots do.
engine::MeshAsset Shared(engine::Mesh mesh) {
    return engine::MeshAsset("", std::make_shared<const engine::Mesh>(std::move(mesh)));
}

}  // namespace

int IconRenderer::RenderAll(engine::World& world, Window& window, const std::filesystem::path& folder) {
    ShopManager* shop = ShopManager::Find();
    engine::Camera* camera = engine::Camera::Main(world);
    if (!shop || !camera) {
        std::cerr << "towerball: the scene has no shop or no camera to render icons with\n";
        return -1;
    }
    // The rig would glide back to its viewpoints; the icons hold the camera still.
    if (auto* rig = world.FindObjectOfType<CameraPosition>()) {
        // It has to be off before the first shot, because each shot ticks the world after placing
        // the camera. Nothing here turns it back on.
        rig->SetEnabled(false);
    }
    // An existing folder is fine; one that cannot be created throws instead of giving -1.
    std::filesystem::create_directories(folder);
    engine::Transform& eye = camera->GetGameObject().GetTransform();
    int written = 0;
    // Takes over the model: it is destroyed whether or not the save worked, and before the failure
    // return, so that it cannot show up in a later picture. A null model only skips the
    // destruction.
    const auto take = [&](engine::GameObject* model, const Shot& shot, const std::string& name) {
        eye.SetPosition(kStand + shot.eye);
        eye.SetEulerAngles(shot.euler);
        for (int i = 0; i < 3; ++i) {
            world.Tick(kFrame);
        }
        std::string error;
        const bool saved = window.SaveScreenshot((folder / (name + ".png")).string(), error);
        if (model) {
            world.DestroyImmediate(model);
        }
        if (!saved) {
            std::cerr << "towerball: cannot save the icon " << name << ": " << error << "\n";
            return false;
        }
        ++written;
        return true;
    };

    for (size_t i = 0; i < shop->ballData.Count(); ++i) {
        const BallItem* item = shop->ballData.Get(i);
        engine::GameObject* ball = shop->ballTemplate
                                       ? shop->ballTemplate->Instantiate(world, kStand, glm::quat(1, 0, 0, 0))
                                       : nullptr;
        // Without an item the ball keeps the template's own material.
        if (auto* renderer = ball ? ball->GetComponentInChildren<engine::MeshRenderer>() : nullptr;
            renderer && item) {
            renderer->SetSharedMaterial(item->material);
        }
        if (!take(ball, kBallShot, shop->ballData.savePrefix + std::to_string(i))) {
            return -1;
        }
    }
    // Turned to face the camera.
    const glm::quat facing = glm::angleAxis(glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    for (size_t i = 0; i < shop->characterData.Count(); ++i) {
        const CharacterItem* item = shop->characterData.Get(i);
        engine::GameObject* character =
            shop->characterTemplate ? shop->characterTemplate->Instantiate(world, kStand, facing) : nullptr;
        if (auto* skin = character ? character->GetComponentInChildren<CharacterSkin>(true) : nullptr;
            skin && item) {
            skin->Wear(item->head, item->material);
        }
        if (!take(character, kCharacterShot, shop->characterData.savePrefix + std::to_string(i))) {
            return -1;
        }
    }
    for (size_t i = 0; i < shop->areaData.Count(); ++i) {
        const AreaItem* item = shop->areaData.Get(i);
        // The file name uses the shop index, not the count of pictures, so a skipped item leaves a
        // gap: with item 1 of three missing, files 0 and 2 are written.
        if (!item) {
            continue;
        }
        // A corner of the pitch: its floor, a goal mouth in the arena's net and an aim dot.
        engine::GameObject* corner = world.CreateObject("IconArena");
        corner->GetTransform().SetPosition(kStand);
        AddPart(world, corner, "Floor", Shared(engine::Mesh::Plane(4.0f, 4.0f, 1)),
                item->areaMaterial.Shared(), {0.0f, 0.0f, 0.0f});
        AddPart(world, corner, "Net", Shared(engine::Mesh::Box({2.2f, 1.0f, 0.12f})),
                item->gateMaterial.Shared(), {0.0f, 0.5f, 1.2f});
        const auto post = Shared(engine::Mesh::Box({0.16f, 1.1f, 0.16f}));
        const auto white = engine::Material::CreateRuntime(engine::Color(1.0f));
        // Each post is 0.16 wide and centred 1.15 out, so its outer side is at 1.15 + 0.08 = 1.23;
        // the bar's width of 2.46 is twice that. The net reaches 1.1 and so tucks into the posts.
        AddPart(world, corner, "PostLeft", post, white, {-1.15f, 0.55f, 1.2f});
        AddPart(world, corner, "PostRight", post, white, {1.15f, 0.55f, 1.2f});
        AddPart(world, corner, "Bar", Shared(engine::Mesh::Box({2.46f, 0.14f, 0.16f})), white,
                {0.0f, 1.1f, 1.2f});
        const auto dot = Shared(engine::Mesh::Sphere(0.12f, 12));
        const auto aim = engine::Material::CreateRuntime(item->aimColor);
        // The dots run towards the goal at z = -1.2, -0.65, -0.1 and 0.45; a height equal to their
        // radius rests them on the floor.
        for (int d = 0; d < 4; ++d) {
            AddPart(world, corner, "Aim", dot, aim, {0.0f, 0.12f, -1.2f + 0.55f * static_cast<float>(d)});
        }
        if (!take(corner, kAreaShot, shop->areaData.savePrefix + std::to_string(i))) {
            return -1;
        }
    }
    return written;
}
