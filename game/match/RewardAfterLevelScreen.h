#pragma once

#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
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
    // The title for the level's outcome, in the current language.
    void ShowOutcome(bool won);

    void OnEnable() override;
    void Start() override;
};
