#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Schema.h"
#include "engine/core/Event.h"
#include "game/core/Singleton.h"
#include "game/missions/Mission.h"
#include "game/missions/MissionData.h"

namespace MissionSystem {

// The open missions (a slot each), their draw from the definitions, progress by id from the
// match, and the count of claims towards the chest. The first manager lives on across scene
// loads; one in a reloaded scene removes itself.
class MissionsManager : public Singleton<MissionsManager> {
public:
    using IntEvent = engine::Event<int>;

    static void Describe(engine::Schema<MissionsManager>& s);

    std::vector<engine::Asset<MissionData>> missionsData;
    int countSameTimeMissions = 3;
    int countCompleteMissionsForReward = 5;

    // Ignored for an id that is not open. Do nothing without a manager in the scene.
    static void AddLevel(const std::string& id, float value);
    static void SetLevel(const std::string& id, float value);
    // 0 for an id that is not open.
    static float GetLevel(const std::string& id);
    void AddLevelLocal(const std::string& id, float value);
    void SetLevelLocal(const std::string& id, float value);
    float GetLevelLocal(const std::string& id) const;

    // Slot order; the index is the slot number.
    const std::vector<std::shared_ptr<Mission>>& Missions() const { return missions; }
    Mission* GetMission(const std::string& id) const;
    bool HasMission(const std::string& id) const { return GetMission(id) != nullptr; }
    const MissionData* GetMissionData(const std::string& id) const;

    // Puts a fresh draw from the definitions not open into the old mission's slot; when every
    // definition is open the claimed one starts again from 0 in its slot.
    void ChangeMission(const Mission& oldMission);
    // Replaces and counts the mission; pays nothing.
    void MissionComplete(const Mission& oldMission);
    void ClearCountCompleteMissions() { SetCountCompleteMissions(0); }
    // The chest takes the claims that filled the strip; claims past them count towards the next.
    void TakeChestClaims();
    // The slot of an open mission, -1 for one that is not open.
    int SlotOf(const Mission& mission) const;

    int CountCompleteMissions() const { return countCompleteMissions; }
    // Stores the count, raises GetMissionRewards at the threshold or above (whose handler takes
    // the chest), then UpdateCountCompleteMissions.
    void SetCountCompleteMissions(int value);

    engine::Event<>& UpdateCountCompleteMissions() { return updateCountCompleteMissions; }
    engine::Event<>& GetMissionRewards() { return getMissionRewards; }
    IntEvent& ChangeMissionEvent() { return changeMissionEvent; }

    void Awake() override;

private:
    void Init();
    std::shared_ptr<Mission> DrawFresh(const engine::Asset<MissionData>& definition) const;
    // A definition that is in no slot yet, drawn at random; null when every one is open.
    std::shared_ptr<Mission> DrawUnused();
    // The stored claim count held to what the content allows (0..threshold-1), logged once.
    int SoundStoredCount(int stored) const;

    std::vector<std::shared_ptr<Mission>> missions;
    int countCompleteMissions = 0;
    engine::Event<> updateCountCompleteMissions;
    engine::Event<> getMissionRewards;
    IntEvent changeMissionEvent;
};

}  // namespace MissionSystem
