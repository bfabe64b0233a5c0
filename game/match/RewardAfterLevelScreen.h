#pragma once

#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

// After a level, won or lost: its title says which, and continue goes back to the menu and
// resets the arena.
class RewardAfterLevelScreen : public engine::Component {
public:
    static void Describe(engine::Schema<RewardAfterLevelScreen>& s);

    engine::Handle<engine::Button> buttonContinue;
    engine::Handle<engine::Text> titleView;
    std::string winTitleKey;  // text keys of the title after a won and a lost level
    std::string loseTitleKey;

    void ButtonContinue();
    // Set by the screen that leads here (won or lost) before it shows this one: the title says
    // which, and the rating prompt comes only after a win.
    void SetOutcome(bool won);
    bool Won() const { return won; }
    // Sets the outcome on the after-level screen component of `screen`, if it has one.
    static void SetOutcomeOn(engine::GameObject* screen, bool won);

    void OnEnable() override;
    void Start() override;

private:
    void ShowTitle();

    bool won = false;
};
