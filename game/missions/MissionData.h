#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/content/EnumNames.h"
#include "engine/content/Schema.h"
#include "engine/core/Event.h"

namespace MissionSystem {

// One mission definition, a content record: what advances it (its id), what it takes, what it
// pays and the pictures its row shows. Sprites are paths under the content folder.
struct MissionData {
    enum class EnTypeReward { MONEY = 0, CRYSTAL = 1, PLAYER_PREFS = 2, INVOKE_FUNC = 3 };

    struct Level {
        float targetValue = 1.0f;
    };
    // Coins (MONEY; CRYSTAL has no currency of its own and pays nothing).
    struct LevelInt : Level {
        static void Describe(engine::Schema<LevelInt>& s);
        int reward = 0;
    };
    // An int stored under a key of the designer's choice.
    struct LevelString : Level {
        static void Describe(engine::Schema<LevelString>& s);
        std::string saveKey;
        int saveValue = 0;
        std::string rewardView;
    };
    // Code that subscribed to the definition's event; nothing in the content is serialized for it.
    struct LevelEvent : Level {
        static void Describe(engine::Schema<LevelEvent>& s);
        mutable engine::Event<> invokingFunc;
        std::string rewardView;
    };

    static void Describe(engine::Schema<MissionData>& s);

    std::string id;
    std::string icon;
    std::string iconReward;
    std::string iconActiveReward;
    std::string iconBackgroundReward;
    std::string iconBackgroundActiveReward;
    EnTypeReward typeReward = EnTypeReward::MONEY;
    LevelInt rewardCash;
    LevelString rewardSavingKey;
    LevelEvent rewardEvent;
    bool dontDecreaseValue = false;
    bool dontDecreaseValueAfterCompletion = false;

    // The target of the block the reward kind selects.
    float TargetValue() const;
};

}  // namespace MissionSystem

template <>
struct engine::EnumNames<MissionSystem::MissionData::EnTypeReward> {
    static constexpr std::array<std::string_view, 4> names{"MONEY", "CRYSTAL", "PLAYER_PREFS", "INVOKE_FUNC"};
};
