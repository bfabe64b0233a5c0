/*
 * Maps short names to UI objects by scene path and opens them on request. The queries and Open
 * share one linear search over a constant table, so a new shortcut needs only a new row and a
 * matching array size. Open resolves the name, the world, the manager and the object before it
 * changes anything, and returns false if one of them is absent.
 */
#include "game/ui/UIShortcuts.h"

#include <array>
#include <string_view>

#include "engine/core/World.h"
#include "game/match/GameScreen.h"
#include "game/ui/UIManager.h"

namespace {

struct Shortcut {
    std::string_view name;
    std::string_view path;
    UIManager::EnTypeUI kind;
    std::string_view screenUnder;
};

constexpr std::array<Shortcut, 6> kShortcuts{{
    {"pause", "/UI/Windows/PauseWindow", UIManager::EnTypeUI::WINDOW, "game"},
    {"settings", "/UI/Windows/SettingsWindow", UIManager::EnTypeUI::WINDOW, ""},
    {"name", "/UI/Windows/LoginWindow", UIManager::EnTypeUI::WINDOW, ""},
    {"roulette", "/UI/Windows/RouletteWindow", UIManager::EnTypeUI::WINDOW, ""},
    {"coins", "/UI/Windows/GetMoneyWindow", UIManager::EnTypeUI::WINDOW, ""},
    {"rate", "/UI/Windows/AndroidRateWindow", UIManager::EnTypeUI::WINDOW, ""},
}};

// The pointer refers to the constant table, so it stays valid after the call; null means the name
// is not listed.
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

std::string UIShortcuts::ScreenUnder(const std::string& name) {
    const Shortcut* shortcut = Find(name);
    // For "pause" this gives "game". An unknown name yields an empty string rather than an error.
    return shortcut ? std::string(shortcut->screenUnder) : std::string();
}

bool UIShortcuts::Open(const std::string& name) {
    const Shortcut* shortcut = Find(name);
    engine::World* world = engine::World::Current();
    const UIManager* ui = UIManager::Find();
    if (!shortcut || !world || !ui) {
        return false;
    }
    engine::GameObject* object = world->Find(shortcut->path);
    if (!object) {
        return false;
    }
    const engine::GameObject* current = ui->CurrentScreen();
    // When the current screen has a GameScreen, "pause" goes through its ButtonPause instead of
    // showing the window directly; on other screens it is opened like the other windows.
    if (GameScreen* game = current ? current->GetComponent<GameScreen>() : nullptr; game && name == "pause") {
        game->ButtonPause();
    } else if (shortcut->kind == UIManager::EnTypeUI::WINDOW) {
        UIManager::ShowWindow(object);
    } else {
        // The absent requests leave the back, money and settings elements hidden.
        UIManager::ShowScreen(object, std::nullopt, std::nullopt, std::nullopt);
    }
    // True means the request was passed on, not that a transition has finished.
    return true;
}
