/*
 * Reads and writes saved values through the current world's SaveStore, putting the project prefix
 * in front of each key. The prefix, the write ban and the keys already warned about live in one
 * SaveSession among the world's services, so the static calls share them without needing a
 * SaveManager object. Waking a manager sets prefix and ban for the calls that follow; until then
 * keys go unprefixed unless SetPrefix was called. With no current world, reads give their defaults
 * and writes do nothing. SaveTransaction brackets a group of store calls for as long as it is in
 * scope.
 */
#include "game/core/SaveManager.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <optional>
#include <set>

#include "engine/core/World.h"
#include "engine/platform/SaveStore.h"

namespace {

// What the save manager keeps for the life of the process (the world).
struct SaveSession {
    std::string nameProjectRuntime;
    bool isBanSaveRuntime = false;
    // Set once a manager has been kept for the whole run; each manager that wakes later sees it
    // and destroys its own object.
    bool isDeleteObject = false;
    std::set<std::string> reportedKeys;  // logged once each for holding what no reader takes
};

// Creates the session on first use, so the result is null only when there is no current world.
SaveSession* Session() {
    engine::World* world = engine::World::Current();
    if (!world) {
        return nullptr;
    }
    SaveSession* session = world->services.Get<SaveSession>();
    return session ? session : world->services.Set(std::make_unique<SaveSession>());
}

// Joined with no separator: prefix "Game" and key "Money" give "GameMoney". Values stored under
// one prefix are therefore not found under another.
std::string Prefixed(std::string_view key) {
    const SaveSession* session = Session();
    std::string full = session ? session->nameProjectRuntime : std::string();
    full.append(key);
    return full;
}

}  // namespace

void SaveManager::Describe(engine::Schema<SaveManager>& s) {
    s.Field("enKeyType", &SaveManager::enKeyType);
    s.Field("isBanSave", &SaveManager::isBanSave);
    s.Field("nameProject", &SaveManager::nameProject);
    s.Field("key", &SaveManager::key);
    s.Field("value", &SaveManager::value);
}

// When the world has no store yet, an in-memory one is registered with it, so later calls share
// that same store.
engine::SaveStore* SaveManager::Store() {
    engine::World* world = engine::World::Current();
    if (!world) {
        return nullptr;
    }
    engine::SaveStore* store = world->services.Get<engine::SaveStore>();
    return store ? store : world->services.Set(engine::SaveStore::OpenInMemory());
}

void SaveManager::Awake() {
    SaveSession* session = Session();
    if (session->isDeleteObject) {
        GetWorld().Destroy(&GetGameObject());
    } else {
        session->isDeleteObject = true;
        GetWorld().DontDestroyOnLoad(&GetGameObject());
    }
    // A duplicate on its way out still puts its own settings in force.
    session->isBanSaveRuntime = isBanSave;
    session->nameProjectRuntime = nameProject;
}

int SaveManager::GetKey(std::string_view key, int defaultValue) {
    const engine::SaveStore* store = Store();
    return store ? store->GetInt(Prefixed(key)).value_or(defaultValue) : defaultValue;
}

float SaveManager::GetKey(std::string_view key, float defaultValue) {
    const engine::SaveStore* store = Store();
    const std::optional<float> stored = store ? store->GetFloat(Prefixed(key)) : std::nullopt;
    if (!stored) {
        return defaultValue;
    }
    // The game's floats are timers and progress: an infinity or NaN would stick in every sum.
    if (!std::isfinite(*stored)) {
        SaveSession* session = Session();
        // insert tells whether the key is new, so each prefixed key is warned about once per
        // session, however often it is read.
        if (!session || session->reportedKeys.insert(Prefixed(key)).second) {
            spdlog::warn("Saved '{}' holds {}; it reads as its default {}", Prefixed(key), *stored,
                         defaultValue);
        }
        return defaultValue;
    }
    return *stored;
}

std::string SaveManager::GetKey(std::string_view key, const std::string& defaultValue) {
    const engine::SaveStore* store = Store();
    return store ? store->GetString(Prefixed(key)).value_or(defaultValue) : defaultValue;
}

// Without this overload a string literal as default would pick the bool reader, since pointer to
// bool is a built-in conversion and beats the one to std::string. A null default counts as "".
std::string SaveManager::GetKey(std::string_view key, const char* defaultValue) {
    return GetKey(key, std::string(defaultValue ? defaultValue : ""));
}

bool SaveManager::GetKey(std::string_view key, bool defaultValue) {
    // -1 stands for absent here, so a stored -1 also gives the default; 1 reads as true and any
    // other number, such as 0 or 2, as false.
    const int stored = GetKey(key, -1);
    return stored == -1 ? defaultValue : stored == 1;
}

bool SaveManager::HasKey(std::string_view key) {
    const engine::SaveStore* store = Store();
    return store && store->Has(Prefixed(key));
}

// Works under the write ban too, which only the Write methods consult.
void SaveManager::DeleteKey(std::string_view key) {
    if (engine::SaveStore* store = Store()) {
        store->Delete(Prefixed(key));
    }
}

std::string SaveManager::GetKeyProject() {
    const SaveSession* session = Session();
    return session ? session->nameProjectRuntime : std::string();
}

bool SaveManager::IsBanSaveRuntime() {
    const SaveSession* session = Session();
    return session && session->isBanSaveRuntime;
}

bool SaveManager::IsDeleteObject() {
    const SaveSession* session = Session();
    return session && session->isDeleteObject;
}

void SaveManager::SetPrefix(const std::string& prefix) {
    if (SaveSession* session = Session()) {
        session->nameProjectRuntime = prefix;
    }
}

void SaveManager::WriteInt(std::string_view key, int value) {
    engine::SaveStore* store = Store();
    // Under the ban the value is dropped silently, and later reads still return what the store
    // held before.
    if (store && !IsBanSaveRuntime()) {
        store->SetInt(Prefixed(key), value);
    }
}

void SaveManager::WriteFloat(std::string_view key, float value) {
    engine::SaveStore* store = Store();
    if (store && !IsBanSaveRuntime()) {
        store->SetFloat(Prefixed(key), value);
    }
}

void SaveManager::WriteString(std::string_view key, std::string_view value) {
    engine::SaveStore* store = Store();
    if (store && !IsBanSaveRuntime()) {
        store->SetString(Prefixed(key), value);
    }
}

void SaveManager::EditorDeleteKey(std::string_view key) {
    // Uses this component's own nameProject, not the session's prefix, so the result does not
    // depend on which manager woke last.
    const std::string full = nameProject + std::string(key);
    engine::SaveStore* store = Store();
    if (store && store->Has(full)) {
        store->Delete(full);
        spdlog::info("Ключ удалён");
    } else {
        spdlog::info("Такого ключа не существует");
    }
}

std::string SaveManager::EditorGetKey(std::string_view key) const {
    const std::string full = nameProject + std::string(key);
    const engine::SaveStore* store = Store();
    if (!store) {
        return {};
    }
    // Asked by the kind stored, so the readers never see a kind they would report.
    switch (store->KindOf(full).value_or(engine::StoredKind::Text)) {
        case engine::StoredKind::Integer:
            return store->GetInt(full) ? std::to_string(*store->GetInt(full)) : std::string();
        case engine::StoredKind::Float:
            return store->GetFloat(full) ? fmt::format("{}", *store->GetFloat(full)) : std::string();
        case engine::StoredKind::Text:
            break;
    }
    // Absent keys arrive here as well, because a missing kind is taken as Text above; they give an
    // empty string.
    return store->Has(full) ? store->GetString(full).value_or("") : std::string();
}

// The store pointer is kept so that the destructor ends the transaction on the store that began
// it, even if the current world has changed; that store must outlive this object.
SaveTransaction::SaveTransaction() : store(SaveManager::Store()) {
    if (store) {
        store->BeginTransaction();
    }
}

SaveTransaction::~SaveTransaction() {
    if (store) {
        store->EndTransaction();
    }
}
