/*
 * Keeps one mission's progress in memory and in the save, and pays its reward when it is claimed.
 * AddLevel, SetLevel and ClearLevel store through SetCurrentValue, which applies the upper limit,
 * and then raise the view event. GetReward checks completion, pays by reward kind, hands the
 * mission to MissionsManager and raises the event last.
 */
#include "game/missions/Mission.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "game/core/GameTrace.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/economy/MoneyManager.h"
#include "game/missions/MissionsManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrateManager.h"

namespace MissionSystem {

Mission::Mission(engine::Asset<MissionData> definition) : data(std::move(definition)) {
    const float stored = SaveManager::GetKey(SaveKeys::MissionValue(data->id), 0.0f);
    // Progress is only ever stored within 0..target; anything else was edited.
    const float sound = std::clamp(stored, 0.0f, std::max(0.0f, GetTargetValue()));
    // With a target of 5, a stored 9 reads as 5, which makes the mission complete, and a stored -1
    // reads as 0.
    if (sound != stored) {
        spdlog::warn("mission '{}': stored progress {} is outside 0..{}; read as {}", data->id, stored,
                     GetTargetValue(), sound);
    }
    currentValue = sound;
    if (sound != stored) {
        SaveManager::SetKey(SaveKeys::MissionValue(data->id), currentValue);
    }
}

void Mission::SetCurrentValue(float value) {
    // With a target of 5 and progress at 4, AddLevel(3) asks for 7 and stores 5.
    currentValue = std::min(value, GetTargetValue());
    SaveManager::SetKey(SaveKeys::MissionValue(data->id), currentValue);
}

void Mission::AddLevel(float value) {
    SetCurrentValue(currentValue + value);
    UpdateView();
}

// With a target of 10 and progress at 6, SetLevel(4) stays at 6 under dontDecreaseValue. Under
// dontDecreaseValueAfterCompletion alone it drops to 4, but progress that has reached 10 stays
// there. The view event is raised in each case.
void Mission::SetLevel(float value) {
    if (data->dontDecreaseValue) {
        SetCurrentValue(std::max(currentValue, value));
    } else if (!(data->dontDecreaseValueAfterCompletion && CanPickUp())) {
        SetCurrentValue(value);
    }
    UpdateView();
}

// Sets progress to zero whatever the no-decrease switches say.
void Mission::ClearLevel() {
    SetCurrentValue(0.0f);
    UpdateView();
}

void Mission::UpdateView() {
    updateViewEvent.Raise();
}

std::string Mission::GetRewardString() const {
    switch (data->typeReward) {
        case MissionData::EnTypeReward::MONEY:
        case MissionData::EnTypeReward::CRYSTAL:
            return std::to_string(data->rewardCash.reward);
        case MissionData::EnTypeReward::PLAYER_PREFS:
            return data->rewardSavingKey.rewardView;
        case MissionData::EnTypeReward::INVOKE_FUNC:
            return data->rewardEvent.rewardView;
    }
    return {};
}

// The mission must be owned by a shared_ptr, since shared_from_this is called below.
void Mission::GetReward(std::optional<glm::vec2> buttonPosition) {
    if (!CanPickUp()) {
        SoundManager::Play("noUse");
        VibrateManager::VibrateNope();
        return;
    }
    // The coins, the replacement, the count and a chest it fills are one write: a quit at any
    // moment of the claim finds it either not made or made and paid.
    const SaveTransaction transaction;
    // Stays 0 for kinds other than MONEY, and when there is no money manager; the trace reports
    // it.
    int coins = 0;
    switch (data->typeReward) {
        case MissionData::EnTypeReward::MONEY:
            if (MoneyManager* money = MoneyManager::Instance()) {
                coins = data->rewardCash.reward;
                money->AddMoneyWithAnimation(coins, MoneySource::Mission, buttonPosition, false);
            }
            break;
        case MissionData::EnTypeReward::CRYSTAL:
            // The game has one currency; the content keeps to coins.
            spdlog::warn("mission '{}': CRYSTAL rewards pay nothing, use MONEY", data->id);
            break;
        case MissionData::EnTypeReward::PLAYER_PREFS:
            SaveManager::SetKey(data->rewardSavingKey.saveKey, data->rewardSavingKey.saveValue);
            break;
        case MissionData::EnTypeReward::INVOKE_FUNC:
            data->rewardEvent.invokingFunc.Raise();
            break;
    }
    SoundManager::Play("finishMission");
    // The manager drops its owner of this mission when it replaces it.
    const std::shared_ptr<Mission> self = shared_from_this();
    if (MissionsManager* manager = MissionsManager::Find()) {
        // Traced before MissionComplete, while the mission still holds the slot being looked up.
        GameTrace("missionClaimed", {{"slot", manager->SlotOf(*this)}, {"id", data->id}, {"coins", coins}});
        manager->MissionComplete(*this);
    }
    // The mission may have lost its other owners by now; self keeps it and its event alive for
    // this call.
    UpdateView();
}

}  // namespace MissionSystem
