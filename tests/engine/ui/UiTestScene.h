#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// A world with a UI system and helpers to place elements and drive the pointer a frame at a time.
class UiTestScene {
public:
    explicit UiTestScene(glm::vec2 window = {1080.0f, 1920.0f}) : ui(UiSystem::Install(world)) {
        ui->SetWindowSize(window);
    }

    GameObject* AddCanvas(int sortOrder = 0) {
        GameObject* o = world.CreateObject("Canvas");
        o->AddComponent<Canvas>()->sortOrder = sortOrder;
        o->AddComponent<RectTransform>();
        return o;
    }

    // A rect with its lower-left corner at `min` of its parent (anchored and pivoted there).
    RectTransform* AddRect(GameObject* parent, const std::string& name, glm::vec2 min, glm::vec2 size) {
        GameObject* o = world.CreateObject(name, parent);
        auto* r = o->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = r->pivot = glm::vec2(0.0f);
        r->anchoredPosition = min;
        r->sizeDelta = size;
        return r;
    }

    Image* AddImage(GameObject* parent, const std::string& name, glm::vec2 min, glm::vec2 size) {
        return AddRect(parent, name, min, size)->GetGameObject().AddComponent<Image>();
    }

    void Frame() { world.Tick(1.0 / 60.0); }
    void Press(glm::vec2 p) {
        world.input.PressPointer(p);
        Frame();
    }
    void Move(glm::vec2 p) {
        world.input.MovePointer(p);
        Frame();
    }
    void Release(glm::vec2 p) {
        world.input.ReleasePointer(p);
        Frame();
    }
    void Tap(glm::vec2 p) {
        Press(p);
        Release(p);
    }

    World world;
    UiSystem* ui;
};

}  // namespace engine
