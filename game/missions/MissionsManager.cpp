/*
 * Keeps a fixed number of mission slots filled with distinct definitions and counts claims towards
 * the chest. The first manager to wake restores or draws the slots and keeps running across scene
 * loads. Match code reports progress by id through the static calls, which reach the manager if
 * there is one. A claim goes through MissionComplete, which refills the slot and then raises the
 * count, so listeners to the count and the chest already see the new mission. Slot ids and the
 * count are written to the save as they change.
 */
#include "game/missions/MissionsManager.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/SaturatingSum.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"

namespace MissionSystem {

namespace {

// Whether a manager already claimed this run; per world, so tests stay apart.
struct MissionsSession {
    bool isDeleteObject = false;
};

MissionsSession& Session(engine::World& world) {
    MissionsSession* session = world.services.Get<MissionsSession>();
    return session ? *session : *world.services.Set(std::make_unique<MissionsSession>());
}

}  // namespace

void MissionsManager::Describe(engine::Schema<MissionsManager>& s) {
    s.Field("missionsData", &MissionsManager::missionsData);
    s.Field("countSameTimeMissions", &MissionsManager::countSameTimeMissions);
    s.Field("countCompleteMissionsForReward", &MissionsManager::countCompleteMissionsForReward);
}

// The session flag outlives the object, so a manager from a reloaded scene finds it set. It leaves
// before Init, and so neither builds missions nor writes to the save.
void MissionsManager::Awake() {
    MissionsSession& session = Session(GetWorld());
    if (session.isDeleteObject) {
        GetWorld().Destroy(&GetGameObject());
        return;
    }
    session.isDeleteObject = true;
    GetWorld().DontDestroyOnLoad(&GetGameObject());
    Init();
}

void MissionsManager::Init() {
    // Broken references are reported by the content loader; here they are only left out.
    std::erase_if(missionsData, [](const engine::Asset<MissionData>& data) { return !data; });
    const int definitions = static_cast<int>(missionsData.size());
    // With no more slots than definitions, every draw in Init finds a free definition, so the
    // results can be dereferenced without a null check. For example, 3 slots with 2 definitions
    // become 2 slots.
    countSameTimeMissions = std::max(0, std::min(countSameTimeMissions, definitions));
    if (definitions <= countSameTimeMissions) {
        spdlog::error(
            "MissionsManager: {} mission definitions for {} slots; a claimed mission can only come back",
            definitions, countSameTimeMissions);
    }
    const SaveTransaction transaction;
    // The key of slot 0 alone decides whether this is a first run or a save to restore.
    if (!SaveManager::HasKey(SaveKeys::Mission(0))) {
        for (int slot = 0; slot < countSameTimeMissions; ++slot) {
            // Each mission enters the list before the next draw, which is how DrawUnused knows to
            // leave it out.
            missions.push_back(DrawUnused());
            SaveManager::SetKey(SaveKeys::Mission(slot), missions.back()->Data().id);
        }
    } else {
        // A slot the player cannot have got this way (an id twice, or one the content does not
        // have) is drawn anew: a duplicate would pay one completion twice, an unknown id would
        // leave the slot empty for good.
        std::vector<int> redraw;
        for (int slot = 0; slot < countSameTimeMissions; ++slot) {
            const std::string id = SaveManager::GetKey(SaveKeys::Mission(slot), std::string());
            const auto found =
                std::find_if(missionsData.begin(), missionsData.end(),
                             [&id](const engine::Asset<MissionData>& data) { return data->id == id; });
            // HasMission sees only the slots restored so far, so the first holder of a repeated id
            // keeps it. Stored ids A, B, A keep slots 0 and 1 and redraw slot 2.
            if (found == missionsData.end() || HasMission(id)) {
                spdlog::warn("MissionsManager: slot {} holds {} mission id '{}'; a fresh mission is drawn",
                             slot, found == missionsData.end() ? "an unknown" : "a repeated", id);
                redraw.push_back(slot);
                // The null holds the place so that index and slot number stay equal. Drawing waits
                // until all slots are read; otherwise a fresh draw could take an id that a later
                // slot rightly holds.
                missions.push_back(nullptr);
                continue;
            }
            // Unlike DrawFresh, this does not set the progress back to 0.
            missions.push_back(std::make_shared<Mission>(*found));
        }
        for (const int slot : redraw) {
            missions[static_cast<size_t>(slot)] = DrawUnused();
            SaveManager::SetKey(SaveKeys::Mission(slot), missions[static_cast<size_t>(slot)]->Data().id);
        }
    }
    // Going through the setter writes a corrected count back and tells listeners. It cannot open
    // the chest, because the value is below any positive threshold.
    SetCountCompleteMissions(SoundStoredCount(SaveManager::GetKey(SaveKeys::kCountCompleteMissions, 0)));
}

// With a threshold of 5 the range is 0..4, so a stored 7 is read as 4 and a stored -2 as 0. A
// threshold of 0 or less leaves only 0.
int MissionsManager::SoundStoredCount(int stored) const {
    // The chest takes its claims with the claim that fills the strip, so a sound count is always
    // below the threshold; more (an older save quit during the chest, or an edited one) would open
    // a chest nobody earned.
    const int top = std::max(0, countCompleteMissionsForReward - 1);
    const int sound = std::clamp(stored, 0, top);
    if (sound != stored) {
        spdlog::warn("MissionsManager: stored claim count {} is outside 0..{}; read as {}", stored, top,
                     sound);
    }
    return sound;
}

std::shared_ptr<Mission> MissionsManager::DrawUnused() {
    std::vector<engine::Asset<MissionData>> pool;
    for (const engine::Asset<MissionData>& data : missionsData) {
        if (!HasMission(data->id)) {
            pool.push_back(data);
        }
    }
    if (pool.empty()) {
        return nullptr;
    }
    // The index is used directly, so this relies on Range leaving out its upper bound.
    const int index = GetWorld().random.Range(0, static_cast<int>(pool.size()));
    return DrawFresh(pool[static_cast<size_t>(index)]);
}

// Neither places the mission in a slot nor saves its id; the caller must do both.
std::shared_ptr<Mission> MissionsManager::DrawFresh(const engine::Asset<MissionData>& definition) const {
    auto mission = std::make_shared<Mission>(definition);
    mission->SetCurrentValue(0.0f);
    mission->UpdateView();
    return mission;
}

void MissionsManager::AddLevel(const std::string& id, float value) {
    if (MissionsManager* manager = Find()) {
        manager->AddLevelLocal(id, value);
    }
}

void MissionsManager::SetLevel(const std::string& id, float value) {
    if (MissionsManager* manager = Find()) {
        manager->SetLevelLocal(id, value);
    }
}

float MissionsManager::GetLevel(const std::string& id) {
    MissionsManager* manager = Find();
    return manager ? manager->GetLevelLocal(id) : 0.0f;
}

void MissionsManager::AddLevelLocal(const std::string& id, float value) {
    if (Mission* mission = GetMission(id)) {
        mission->AddLevel(value);
    }
}

void MissionsManager::SetLevelLocal(const std::string& id, float value) {
    if (Mission* mission = GetMission(id)) {
        mission->SetLevel(value);
    }
}

float MissionsManager::GetLevelLocal(const std::string& id) const {
    const Mission* mission = GetMission(id);
    return mission ? mission->CurrentValue() : 0.0f;
}

// The null check matters during Init, when slots waiting for a redraw are empty. The pointer is
// not owning and should not be kept, since ChangeMission can replace the mission behind it.
Mission* MissionsManager::GetMission(const std::string& id) const {
    const auto found = std::find_if(
        missions.begin(), missions.end(),
        [&id](const std::shared_ptr<Mission>& mission) { return mission && mission->Data().id == id; });
    return found != missions.end() ? found->get() : nullptr;
}

const MissionData* MissionsManager::GetMissionData(const std::string& id) const {
    const auto found =
        std::find_if(missionsData.begin(), missionsData.end(),
                     [&id](const engine::Asset<MissionData>& data) { return data && data->id == id; });
    return found != missionsData.end() ? found->Get() : nullptr;
}

// Finds the slot by object address, not by id, so a mission that has already been replaced changes
// nothing.
void MissionsManager::ChangeMission(const Mission& oldMission) {
    const auto slotAt =
        std::find_if(missions.begin(), missions.end(),
                     [&oldMission](const std::shared_ptr<Mission>& m) { return m.get() == &oldMission; });
    if (slotAt == missions.end()) {
        return;
    }
    const int slot = static_cast<int>(slotAt - missions.begin());
    std::vector<engine::Asset<MissionData>> pool;
    for (const engine::Asset<MissionData>& data : missionsData) {
        // The old mission is still in its slot here, so its own definition counts as open and
        // returns only through the fallback below.
        if (!HasMission(data->id)) {
            pool.push_back(data);
        }
    }
    if (pool.empty()) {
        pool.push_back(oldMission.DataAsset());
    }
    const int index = GetWorld().random.Range(0, static_cast<int>(pool.size()));
    // This drops the manager's hold on the old mission, so oldMission is not read after this line.
    missions[slot] = DrawFresh(pool[index]);
    SaveManager::SetKey(SaveKeys::Mission(slot), pool[index]->id);
    // Raised last, so a listener that reads the slot finds the new mission and its id already
    // saved.
    changeMissionEvent.Raise(slot);
}

void MissionsManager::MissionComplete(const Mission& oldMission) {
    const SaveTransaction transaction;
    ChangeMission(oldMission);
    SetCountCompleteMissions(SaturatingAdd(countCompleteMissions, 1));
}

int MissionsManager::SlotOf(const Mission& mission) const {
    for (size_t slot = 0; slot < missions.size(); ++slot) {
        if (missions[slot].get() == &mission) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

// With a threshold of 5, a count of 5 becomes 0 and 7 becomes 2. A count of 11 leaves 6, which is
// still enough, so the setter raises the chest event again.
void MissionsManager::TakeChestClaims() {
    SetCountCompleteMissions(
        std::max(0, countCompleteMissions - std::max(0, countCompleteMissionsForReward)));
}

// The count is stored before any event because a chest handler may call TakeChestClaims, which
// enters this method again. The inner call then lowers the count and raises the update, and the
// outer one raises it once more with the lowered count in place. A threshold of 0 or less never
// opens a chest.
void MissionsManager::SetCountCompleteMissions(int value) {
    countCompleteMissions = value;
    SaveManager::SetKey(SaveKeys::kCountCompleteMissions, countCompleteMissions);
    if (countCompleteMissionsForReward > 0 && countCompleteMissions >= countCompleteMissionsForReward) {
        getMissionRewards.Raise();
    }
    updateCountCompleteMissions.Raise();
}

}  // namespace MissionSystem
