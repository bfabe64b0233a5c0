#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <string>

namespace engine {
class Button;
class Text;
}  // namespace engine

// Shows an opened box's prize over the 3D model, says what it is, and pays it when collected.
class BoxRewardScreen : public engine::Component {
public:
    static void Describe(engine::Schema<BoxRewardScreen>& s);

    engine::Handle<engine::Button> buttonGet;
    engine::Handle<engine::Text> prizeView;  // "NEW BALL!", "+85 COINS" under the title

    void ButtonGet();
    // The line naming the prize, set before the screen shows.
    void ShowPrize(const std::string& text);
    // That line for a prize: the text under `key` with "{0}" replaced by `coins`.
    static std::string PrizeText(const std::string& key, int coins);

    void Start() override;
};
