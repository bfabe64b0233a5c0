#pragma once

#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

// A flat white card `side` wide, unlit, turned `degrees` about the view axis, before the main
// camera (orthographic, two units tall) on a black background: a picture of two flat colours.
inline void AddUnlitCard(engine::World& world, float side, float degrees) {
    engine::GameObject* eye = world.CreateObject("Camera");
    eye->tag = "MainCamera";
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 1.0f;
    camera->backgroundColor = engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
    eye->GetTransform().SetPosition({0.0f, 0.0f, -5.0f});
    engine::GameObject* card = world.CreateObject("Card");
    card->GetTransform().SetRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
    auto* renderer = card->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(std::make_shared<const engine::Mesh>(engine::Mesh::Box({side, side, 0.05f})));
    engine::Material::Settings white;
    white.color = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    white.unlit = true;
    renderer->SetSharedMaterial(engine::Material::CreateRuntime(white));
}
