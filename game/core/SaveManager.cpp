#include "game/core/SaveManager.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "engine/core/World.h"
#include "engine/platform/SaveStore.h"

namespace {

// What the save manager keeps for the life of the process (the world).
struct SaveSession {
    std::string nameProjectRuntime;
    bool isBanSaveRuntime = false;
    bool isDeleteObject = false;
};

SaveSession* Session() {
    engine::World* world = engine::World::Current();
    if (!world) {
        return nullptr;
    }
    SaveSession* session = world->services.Get<SaveSession>();
    return session ? session : world->services.Set(std::make_unique<SaveSession>());
}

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
    return store ? store->GetFloat(Prefixed(key)).value_or(defaultValue) : defaultValue;
}

std::string SaveManager::GetKey(std::string_view key, const std::string& defaultValue) {
    const engine::SaveStore* store = Store();
    return store ? store->GetString(Prefixed(key)).value_or(defaultValue) : defaultValue;
}

std::string SaveManager::GetKey(std::string_view key, const char* defaultValue) {
    return GetKey(key, std::string(defaultValue ? defaultValue : ""));
}

bool SaveManager::GetKey(std::string_view key, bool defaultValue) {
    const int stored = GetKey(key, -1);
    return stored == -1 ? defaultValue : stored == 1;
}

bool SaveManager::HasKey(std::string_view key) {
    const engine::SaveStore* store = Store();
    return store && store->Has(Prefixed(key));
}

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
    if (const auto i = store->GetInt(full)) {
        return std::to_string(*i);
    }
    if (const auto f = store->GetFloat(full)) {
        return fmt::format("{}", *f);
    }
    return store->GetString(full).value_or("");
}
