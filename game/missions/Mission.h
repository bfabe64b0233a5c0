#pragma once

#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/content/Asset.h"
#include "engine/core/Event.h"
#include "game/missions/MissionData.h"

namespace MissionSystem {

// One open mission: its definition and its progress, which is stored on every change and never
// goes above the target.
class Mission : public std::enable_shared_from_this<Mission> {
public:
    explicit Mission(engine::Asset<MissionData> data);

    const MissionData& Data() const { return *data.Get(); }
    const engine::Asset<MissionData>& DataAsset() const { return data; }

    float CurrentValue() const { return currentValue; }
    // Stored under "MissionValue" + id, lowered to the target first.
    void SetCurrentValue(float value);

    engine::Event<>& UpdateViewEvent() { return updateViewEvent; }

    float GetTargetValue() const { return data->TargetValue(); }
    bool CanPickUp() const { return currentValue >= GetTargetValue(); }

    void AddLevel(float value);
    // Follows the definition's no-decrease switches.
    void SetLevel(float value);
    void ClearLevel();
    void UpdateView();
    // The reward label: coins as a number, otherwise the definition's own label.
    std::string GetRewardString() const;
    // Pays and replaces a complete mission (coins fly from `buttonPosition`, UI world units);
    // refuses an incomplete one with the "noUse" sound and the nope vibration.
    void GetReward(std::optional<glm::vec2> buttonPosition);

private:
    engine::Asset<MissionData> data;
    float currentValue = 0.0f;
    engine::Event<> updateViewEvent;
};

}  // namespace MissionSystem
