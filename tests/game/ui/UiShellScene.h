#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/Notification.h"
#include "game/ui/UIDefaultAnimation.h"
#include "game/ui/UIManager.h"

// The UI shell as the game scene lays it out, small: a UI root (canvas, group, fader, manager),
// the shared background, three screens, two windows, the dim layer and the banner. Elements start
// hidden and inactive, as in the scene; the manager shows the main screen on the first frame.
struct UiShellScene {
    static constexpr double kFrame = 1.0 / 60.0;

    explicit UiShellScene(bool start = true) {
        ui = engine::UiSystem::Install(world);
        ui->SetWindowSize({1080.0f, 1920.0f});
        world.BeginBatch();
        root = world.CreateObject("UI");
        root->AddComponent<engine::Canvas>();
        root->AddComponent<engine::RectTransform>();
        rootGroup = root->AddComponent<engine::CanvasGroup>();
        fader = root->AddComponent<UIDefaultAnimation>();
        manager = root->AddComponent<UIManager>();
        background = Element("Background");
        background->AddComponent<engine::Image>();
        mainScreen = Element("MainScreen");
        gameScreen = Element("GameScreen");
        shopScreen = Element("ShopScreen");
        blackout = Element("Blackout");
        windowA = Element("WindowA");
        windowB = Element("WindowB");
        banner = Element("Notification");
        bannerText = banner->AddComponent<engine::Text>();
        auto* notification = banner->AddComponent<Notification>();
        notification->view = bannerText;
        manager->mainScreen = mainScreen;
        manager->background = background;
        manager->blackoutWindows = blackout;
        manager->notification = notification;
        world.EndBatch();
        if (start) {
            Frame();
        }
    }

    // A full-screen element under the root, hidden (inactive, transparent).
    engine::GameObject* Element(const std::string& name) {
        engine::GameObject* o = world.CreateObject(name, root);
        o->AddComponent<engine::RectTransform>()->Stretch();
        o->AddComponent<engine::CanvasGroup>()->alpha = 0.0f;
        o->SetActive(false);
        return o;
    }

    // A button in the middle of an element, 200 x 200 canvas units.
    engine::Button* AddButton(engine::GameObject* parent, const std::string& name) {
        engine::GameObject* o = world.CreateObject(name, parent);
        auto* rect = o->AddComponent<engine::RectTransform>();
        rect->sizeDelta = {200.0f, 200.0f};
        o->AddComponent<engine::Image>();
        return o->AddComponent<engine::Button>();
    }

    void Frame() { world.Tick(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
    void Tap(glm::vec2 p) {
        world.input.PressPointer(p);
        Frame();
        world.input.ReleasePointer(p);
        Frame();
    }

    static float Alpha(const engine::GameObject* o) { return o->GetComponent<engine::CanvasGroup>()->alpha; }
    // Active and fully opaque.
    static bool Shown(const engine::GameObject* o) { return o->ActiveSelf() && Alpha(o) == 1.0f; }

    engine::World world;
    engine::UiSystem* ui = nullptr;
    engine::GameObject* root = nullptr;
    engine::CanvasGroup* rootGroup = nullptr;
    UIDefaultAnimation* fader = nullptr;
    UIManager* manager = nullptr;
    engine::GameObject* background = nullptr;
    engine::GameObject* mainScreen = nullptr;
    engine::GameObject* gameScreen = nullptr;
    engine::GameObject* shopScreen = nullptr;
    engine::GameObject* blackout = nullptr;
    engine::GameObject* windowA = nullptr;
    engine::GameObject* windowB = nullptr;
    engine::GameObject* banner = nullptr;
    engine::Text* bannerText = nullptr;
};
