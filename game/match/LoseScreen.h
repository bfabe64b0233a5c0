#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

// The lost sublevel with an attempt left: plays "lose"; "no thanks" goes on to the after-level
// screen. (The second chance for a video joins it once videos exist.)
class LoseScreen : public engine::Component {
public:
    static void Describe(engine::Schema<LoseScreen>& s);

    engine::Handle<engine::Button> buttonSecondChance;
    engine::Handle<engine::Button> buttonNoThanks;
    engine::Handle<engine::GameObject> rewardAfterLevelScreen;

    void ButtonNoThanks();

    void Start() override;
    void OnEnable() override;
};
