#pragma once

#include <string>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Handle.h"
#include "game/missions/MissionProgressView.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace MissionSystem {

// A numbered point that turns green with a tick once reached.
class MissionProgressViewUI : public MissionProgressView {
public:
    static void Describe(engine::Schema<MissionProgressViewUI>& s);

    engine::Handle<engine::Text> indexView;
    engine::Handle<engine::Image> background;
    std::string iconBackgroundOn;
    std::string iconBackgroundOff;
    std::vector<engine::Handle<engine::GameObject>> activeChecks;

    // Numbers the point from 1.
    void Init(int index) override;
    void SetComplete(bool state) override;
};

}  // namespace MissionSystem
