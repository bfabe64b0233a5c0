#include "game/ui/UIShortcuts.h"

#include <array>
#include <string_view>

#include "engine/core/World.h"
#include "game/ui/UIManager.h"

namespace {

struct Shortcut {
    std::string_view name;
    std::string_view path;
    UIManager::EnTypeUI kind;
};

constexpr std::array<Shortcut, 6> kShortcuts{{
    {"pause", "/UI/Windows/PauseWindow", UIManager::EnTypeUI::WINDOW},
    {"settings", "/UI/Windows/SettingsWindow", UIManager::EnTypeUI::WINDOW},
    {"name", "/UI/Windows/LoginWindow", UIManager::EnTypeUI::WINDOW},
    {"roulette", "/UI/Windows/RouletteWindow", UIManager::EnTypeUI::WINDOW},
    {"coins", "/UI/Windows/GetMoneyWindow", UIManager::EnTypeUI::WINDOW},
    {"rate", "/UI/Windows/AndroidRateWindow", UIManager::EnTypeUI::WINDOW},
}};

const Shortcut* Find(const std::string& name) {
    for (const Shortcut& s : kShortcuts) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> UIShortcuts::Names() {
    std::vector<std::string> names;
    for (const Shortcut& s : kShortcuts) {
        names.emplace_back(s.name);
    }
    return names;
}

bool UIShortcuts::IsKnown(const std::string& name) {
    return Find(name) != nullptr;
}

bool UIShortcuts::Open(const std::string& name) {
    const Shortcut* shortcut = Find(name);
    engine::World* world = engine::World::Current();
    if (!shortcut || !world || !world->FindObjectOfType<UIManager>()) {
        return false;
    }
    engine::GameObject* object = world->Find(shortcut->path);
    if (!object) {
        return false;
    }
    if (shortcut->kind == UIManager::EnTypeUI::WINDOW) {
        UIManager::ShowWindow(object);
    } else {
        UIManager::ShowScreen(object, std::nullopt, std::nullopt, std::nullopt);
    }
    return true;
}
