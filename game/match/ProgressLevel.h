#pragma once

#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The game screen's strip: the current and next level numbers and one marker per sublevel, lit
// up to the sublevel being played. It follows the game manager's level and sublevel events.
class ProgressLevel : public engine::Component {
public:
    static void Describe(engine::Schema<ProgressLevel>& s);

    engine::Handle<engine::Text> currentLevelView;
    engine::Handle<engine::Text> nextLevelView;
    std::vector<engine::Handle<engine::GameObject>> levelsPoints;  // first sublevel first

    // Levels count from 1 for the player.
    void UpdateLevelView(int level);
    // Sublevels already reached stay lit.
    void UpdateSublevelView(int sublevel);

    void Start() override;
};
