#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

// The menu over the arena: the level number and the start button (the shop and missions
// buttons, with the shop's new-item badge, when the scene has them).
class MainScreen : public engine::Component {
public:
    static void Describe(engine::Schema<MainScreen>& s);

    engine::Handle<engine::Button> buttonStart;
    engine::Handle<engine::Button> buttonShop;
    engine::Handle<engine::GameObject> shopScreen;
    engine::Handle<engine::GameObject> iconNew;
    engine::Handle<engine::Button> buttonMission;
    engine::Handle<engine::GameObject> missionScreen;
    engine::Handle<engine::Text> levelNumberView;

    // Levels count from 1 for the player.
    void UpdateLevelView(int level);
    void ShowIconNewInShop();
    void HideIconNewInShop();

    void ButtonStart();
    void ButtonShop();
    void ButtonMission();

    void Start() override;
};
