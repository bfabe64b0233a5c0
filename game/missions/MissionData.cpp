/*
 * Registers the fields of a mission definition with the content schema and picks the target that
 * applies to it. The three reward blocks are all registered whatever the reward kind, and
 * `typeReward` decides which of them counts when TargetValue is called.
 */
#include "game/missions/MissionData.h"

namespace MissionSystem {

// `targetValue` belongs to the Level base, which has no Describe of its own, so each reward block
// has to list it again.
void MissionData::LevelInt::Describe(engine::Schema<LevelInt>& s) {
    s.Field("targetValue", &LevelInt::targetValue);
    s.Field("reward", &LevelInt::reward);
}

void MissionData::LevelString::Describe(engine::Schema<LevelString>& s) {
    s.Field("targetValue", &LevelString::targetValue);
    s.Field("saveKey", &LevelString::saveKey);
    s.Field("saveValue", &LevelString::saveValue);
    s.Field("rewardView", &LevelString::rewardView);
}

void MissionData::LevelEvent::Describe(engine::Schema<LevelEvent>& s) {
    s.Field("targetValue", &LevelEvent::targetValue);
    s.Field("rewardView", &LevelEvent::rewardView);
}

void MissionData::Describe(engine::Schema<MissionData>& s) {
    s.Field("id", &MissionData::id);
    s.Field("icon", &MissionData::icon);
    s.Field("iconReward", &MissionData::iconReward);
    s.Field("iconActiveReward", &MissionData::iconActiveReward);
    s.Field("iconBackgroundReward", &MissionData::iconBackgroundReward);
    s.Field("iconBackgroundActiveReward", &MissionData::iconBackgroundActiveReward);
    s.Field("typeReward", &MissionData::typeReward);
    s.Field("rewardCash", &MissionData::rewardCash);
    s.Field("rewardSavingKey", &MissionData::rewardSavingKey);
    s.Field("rewardEvent", &MissionData::rewardEvent);
    s.Field("dontDecreaseValue", &MissionData::dontDecreaseValue);
    s.Field("dontDecreaseValueAfterCompletion", &MissionData::dontDecreaseValueAfterCompletion);
}

// With MONEY, a `rewardCash` target of 10 and a `rewardEvent` target of 3, the result is 10. A new
// reward kind needs a case here as well as in Mission's two switches.
float MissionData::TargetValue() const {
    switch (typeReward) {
        case EnTypeReward::MONEY:
        case EnTypeReward::CRYSTAL:
            return rewardCash.targetValue;
        case EnTypeReward::PLAYER_PREFS:
            return rewardSavingKey.targetValue;
        case EnTypeReward::INVOKE_FUNC:
            return rewardEvent.targetValue;
    }
    // Reached only when `typeReward` holds a value outside the four named kinds.
    return 0.0f;
}

}  // namespace MissionSystem
