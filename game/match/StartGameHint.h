#pragma once

#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

// Stands in for the main and after-level screens: in the menu a tap on the hint (or Enter)
// starts the game; once a level has ended (won or lost) the same tap goes back to the menu.
// Hidden while a sublevel is played or the next one is on its way.
class StartGameHint : public engine::Component {
public:
    static void Describe(engine::Schema<StartGameHint>& s);

    engine::Handle<engine::GameObject> hint;  // carries the Button
    engine::Handle<engine::Text> label;
    std::string playText = "TAP TO PLAY";
    std::string continueText = "TAP TO CONTINUE";

    // What the hint does now; false when it is hidden.
    bool Activate();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool IsOffered() const;

    engine::Handle<engine::Button> button;
    engine::ListenerId clickListener = 0;
};
