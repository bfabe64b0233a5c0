#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

// Over the match: the pause button, which opens the pause window and stops game time; going to
// the background does the same.
class GameScreen : public engine::Component {
public:
    static void Describe(engine::Schema<GameScreen>& s);

    engine::Handle<engine::Button> buttonPause;
    engine::Handle<engine::GameObject> pauseWindow;

    void ButtonPause();

    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    void PauseMatch();
};
