#pragma once

#include <memory>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Prefab.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/missions/MissionView.h"

namespace MissionSystem {

class Mission;

// The mission list: one row per open slot, made once when the screen starts, stacked downwards
// `rowSpacing` apart; a slot that gets a new mission fades its row out, refills it and fades it
// back in.
class MissionViewManager : public engine::Component {
public:
    static void Describe(engine::Schema<MissionViewManager>& s);

    engine::Asset<engine::Prefab> viewTemplate;
    float rowSpacing = 300.0f;
    std::vector<engine::Handle<MissionView>> spawnedViews;

    void CreateViews();
    void CreateView(const std::shared_ptr<Mission>& mission);
    void UpdateView(int index);

    void Start() override;

private:
    static void Fill(MissionView& view, const std::shared_ptr<Mission>& mission);
};

}  // namespace MissionSystem
