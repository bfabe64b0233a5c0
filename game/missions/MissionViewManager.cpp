/*
 * Builds the rows of the mission list at Start and keeps them in step with the manager's slots.
 * CreateViews makes a row from the template for each open mission, and Fill binds the row to it.
 * When the manager raises its change event with a slot number, UpdateView hides that row, binds it
 * to the slot's new mission and shows it again. Rows and slots are matched by position alone.
 */
#include "game/missions/MissionViewManager.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/missions/Mission.h"
#include "game/missions/MissionsManager.h"

namespace MissionSystem {

void MissionViewManager::Describe(engine::Schema<MissionViewManager>& s) {
    s.Field("viewTemplate", &MissionViewManager::viewTemplate);
    s.Field("rowSpacing", &MissionViewManager::rowSpacing);
}

void MissionViewManager::Start() {
    MissionsManager* manager = MissionsManager::Find();
    if (!manager) {
        return;
    }
    // The manager lives on across scene loads; this list does not.
    manager->ChangeMissionEvent().Subscribe([self = engine::Handle<MissionViewManager>(this)](int index) {
        if (MissionViewManager* views = self.Get()) {
            views->UpdateView(index);
        }
    });
    CreateViews();
}

void MissionViewManager::CreateViews() {
    if (MissionsManager* manager = MissionsManager::Find()) {
        for (const std::shared_ptr<Mission>& mission : manager->Missions()) {
            CreateView(mission);
        }
    }
}

void MissionViewManager::Fill(MissionView& view, const std::shared_ptr<Mission>& mission) {
    engine::Handle<engine::RectTransform> button(view.GetGameObject().GetComponent<engine::RectTransform>());
    // Held weakly, so a tap does not keep a replaced mission alive and does nothing once it is
    // gone. A lost rect only means the reward is asked for without a starting position.
    const std::weak_ptr<Mission> claimed = mission;
    view.SetData(mission).SetTapEvent([claimed, button] {
        if (const std::shared_ptr<Mission> shown = claimed.lock()) {
            std::optional<glm::vec2> from;
            if (const engine::RectTransform* rect = button.Get()) {
                from = rect->WorldPosition();
            }
            shown->GetReward(from);
        }
    });
    const MissionData& data = mission->Data();
    // The update event goes last because it refreshes the row at once, and that refresh needs the
    // data and title set before it.
    view.SetIcon(data.icon)
        .SetName("Mission_" + data.id)
        .SetRewards(data.iconReward)
        .SetUpdateEvent(mission->UpdateViewEvent());
}

void MissionViewManager::CreateView(const std::shared_ptr<Mission>& mission) {
    const engine::Prefab* prefab = viewTemplate.Get();
    if (!prefab) {
        return;
    }
    engine::GameObject* row = prefab->Instantiate(GetWorld(), &GetGameObject());
    MissionView* view = row->GetComponent<MissionView>();
    if (!view) {
        GetWorld().Destroy(row);
        return;
    }
    if (auto* rect = row->GetComponent<engine::RectTransform>()) {
        // The row is stored only after it is placed, so the size is the number of rows above it:
        // with a spacing of 300 the third row sits at -600.
        rect->anchoredPosition.y = -rowSpacing * static_cast<float>(spawnedViews.size());
    }
    Fill(*view, mission);
    spawnedViews.emplace_back(view);
}

void MissionViewManager::UpdateView(int index) {
    if (index < 0 || index >= static_cast<int>(spawnedViews.size()) || !spawnedViews[index]) {
        return;
    }
    spawnedViews[index]->Hide([self = engine::Handle<MissionViewManager>(this), index] {
        MissionViewManager* views = self.Get();
        MissionsManager* manager = MissionsManager::Find();
        if (!views || !manager || index >= static_cast<int>(manager->Missions().size())) {
            return;
        }
        // The mission is read only now that the row is hidden, so the row gets whatever the slot
        // holds at this moment.
        if (MissionView* view = views->spawnedViews[index].Get()) {
            Fill(*view, manager->Missions()[index]);
            view->Show();
        }
    });
}

}  // namespace MissionSystem
