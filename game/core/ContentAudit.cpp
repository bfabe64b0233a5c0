#include "game/core/ContentAudit.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>

#include "engine/content/ContentLibrary.h"
#include "engine/content/Prefab.h"
#include "engine/platform/AdNetworkSettings.h"
#include "game/autoplay/AutopilotSkill.h"
#include "game/core/StartLoadingScreen.h"
#include "game/match/EnPlayingSide.h"
#include "game/match/GameManager.h"
#include "game/match/GateSettings.h"
#include "game/match/Tower.h"

namespace {

// The settings a scene gives the first component of type T, applied to a fresh one; null when no
// object of the scene carries one.
template <class T>
std::unique_ptr<T> SettingsIn(const engine::Prototype& scene) {
    for (const engine::Prototype::Node& node : scene.nodes) {
        for (const engine::Prototype::ComponentEntry& entry : node.components) {
            if (entry.type->Type() != std::type_index(typeid(T))) {
                continue;
            }
            std::unique_ptr<engine::Component> component = entry.type->Create();
            for (const auto& patch : entry.patches) {
                patch(*component);
            }
            return std::unique_ptr<T>(static_cast<T*>(component.release()));
        }
    }
    return nullptr;
}

bool CarriesTower(const engine::Prototype::Node& node) {
    for (const engine::Prototype::ComponentEntry& entry : node.components) {
        if (entry.type->Type() == std::type_index(typeid(Tower))) {
            return true;
        }
    }
    return false;
}

// Towers a layout spawns, counted as the side builder counts them: a prefab that is a tower, or
// the direct children of one that is a group.
int TowersIn(const engine::Prefab& prefab) {
    const auto& nodes = prefab.Compiled().nodes;
    if (nodes.empty()) {
        return 0;
    }
    if (CarriesTower(nodes.front())) {
        return 1;
    }
    int towers = 0;
    for (const engine::Prototype::Node& node : nodes) {
        towers += node.parent == 0 && CarriesTower(node) ? 1 : 0;
    }
    return towers;
}

class Audit {
public:
    explicit Audit(engine::ContentLibrary& library) : library(library) {}

    void Run(const std::string& startScene) {
        const std::optional<engine::Prototype> start = Scene(startScene, "the start-up scene");
        std::string gameScene = StartLoadingScreen().nextSceneName;
        if (start) {
            // A scene without a loading screen is the one played.
            const auto loading = SettingsIn<StartLoadingScreen>(*start);
            gameScene = loading ? loading->nextSceneName : startScene;
        }
        const std::optional<engine::Prototype> game = Scene(gameScene, "the scene the start-up screen loads");
        if (!game) {
            return;
        }
        const std::unique_ptr<GameManager> manager = SettingsIn<GameManager>(*game);
        if (!manager) {
            Report(SceneFile(gameScene), "", "no object carries a GameManager: no match can be played");
            return;
        }
        CheckPlayerLayouts(*manager);
        CheckEnemyLayouts(*manager);
        CheckGoalkeepers(EnPlayingSide::ENEMY, -1, "the random gates of the later levels");
        CheckAutopilot();
        CheckAdNetwork();
    }

private:
    std::filesystem::path SceneFile(const std::string& name) const {
        return library.Display(library.Root() / "scenes" / (name + ".json"));
    }
    std::filesystem::path ResourceFile(const std::string& path) const {
        return library.Display(library.Root() / "resources" / path);
    }
    void Report(std::filesystem::path file, std::string pointer, std::string message) {
        library.Log().Report({std::move(file), std::move(pointer), 0, std::move(message)});
    }

    // Compiled; a missing scene is reported here, a broken one was reported by the library.
    std::optional<engine::Prototype> Scene(const std::string& name, const char* role) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(library.Root() / "scenes" / (name + ".json"), ec)) {
            Report(SceneFile(name), "", fmt::format("missing: no scene '{}', {}", name, role));
            return std::nullopt;
        }
        std::string error;
        return library.CompileScene(name, error);
    }

    void CheckPlayerLayouts(const GameManager& manager) {
        // level / 10 picks the layout while it is below the count; above it one of them is drawn.
        for (int i = 0; i < manager.countPlayerLocation; ++i) {
            CheckLayout(EnPlayingSide::PLAYER, i, "the player's layouts 0 to countPlayerLocation - 1");
        }
    }

    void CheckEnemyLayouts(const GameManager& manager) {
        if (manager.indexSpawnEnemyLocation != -1) {
            CheckLayout(EnPlayingSide::ENEMY, manager.indexSpawnEnemyLocation, "indexSpawnEnemyLocation");
            CheckGateSettings(manager.indexSpawnEnemyLocation);
            return;
        }
        // The fixed sequence: layout and gate settings level * 3 + sublevel; first reach named.
        std::map<int, std::string> fixed;
        for (int level = 0; level < manager.countNonRandomLevels; ++level) {
            for (int sublevel = 0; sublevel < manager.countSublevelsInLevel; ++sublevel) {
                fixed.try_emplace(level * 3 + sublevel,
                                  fmt::format("level {} sublevel {}", level + 1, sublevel + 1));
            }
        }
        for (const auto& [index, reachedBy] : fixed) {
            CheckLayout(EnPlayingSide::ENEMY, index, reachedBy);
            CheckGateSettings(index);
        }
        // Every later level draws from these, with no gate settings.
        for (int i = 0; i < manager.countEnemyLocation; ++i) {
            if (!fixed.contains(i)) {
                CheckLayout(EnPlayingSide::ENEMY, i, "the random layouts 0 to countEnemyLocation - 1");
            }
        }
    }

    void CheckLayout(EnPlayingSide side, int index, const std::string& why) {
        const std::string folder = fmt::format("TowersLocations{}/Location{}", SideName(side), index);
        std::error_code ec;
        if (!std::filesystem::is_directory(library.Root() / "resources" / folder, ec)) {
            Report(ResourceFile(folder), "", fmt::format("missing layout folder, needed by {}", why));
            return;
        }
        const auto prefabs = library.LoadAll<engine::Prefab>(folder);
        if (prefabs.empty()) {
            Report(ResourceFile(folder), "", fmt::format("the layout has no objects, needed by {}", why));
            return;
        }
        if (side != EnPlayingSide::ENEMY) {
            return;
        }
        int towers = 0;
        for (const auto& prefab : prefabs) {
            towers += TowersIn(*prefab);
        }
        // The enemy gate opens when its last tower falls; with none it never opens.
        if (towers == 0) {
            Report(ResourceFile(folder), "",
                   fmt::format("the enemy layout has no tower, so its gate never opens and {} can never be "
                               "won",
                               why));
        }
    }

    void CheckGateSettings(int index) {
        const std::string path = fmt::format("GateSettings/ENEMY/GateSetting{}", index);
        // Missing settings are allowed (the gate then behaves at random); broken ones were reported.
        if (const auto settings = library.Load<GateSettings>(path)) {
            if (settings->percentSpawnGoalkeeper > 0) {
                CheckGoalkeepers(EnPlayingSide::ENEMY, settings->indexGoalkeeper, path + ".json");
            }
        }
    }

    void CheckGoalkeepers(EnPlayingSide side, int index, const std::string& why) {
        const std::string folder = "Goalkeepers/" + std::string(SideName(side));
        const std::string key = folder + "/" + std::to_string(index);
        if (!checkedGoalkeepers.insert(key).second) {
            return;
        }
        if (index == -1) {
            if (library.LoadAll<engine::Prefab>(folder).empty()) {
                Report(ResourceFile(folder), "", "missing: no goalkeeper to draw from, needed by " + why);
            }
            return;
        }
        const std::string path = folder + "/Goalkeeper" + std::to_string(index);
        bool missing = false;
        library.Acquire(engine::ResourceTraits<engine::Prefab>::Kind(), path, &missing);
        if (missing) {
            // Told where it is named: that is the value to mend.
            Report(
                ResourceFile(why), "/fields/indexGoalkeeper",
                fmt::format("no goalkeeper {} ({})", index, ResourceFile(path + ".json").generic_string()));
        }
    }

    // A record the game loads by a fixed name, so its absence is an error here.
    template <class R>
    void RequireRecord(const std::string& path, const char* role) {
        bool missing = false;
        library.Acquire(engine::ResourceTraits<R>::Kind(), path, &missing);
        if (missing) {
            Report(ResourceFile(path + ".json"), "", fmt::format("missing: {}", role));
        }
    }

    // --autoplay with no skill named plays the default one.
    void CheckAutopilot() {
        RequireRecord<AutopilotSkill>(std::string("Autopilot/") + AutopilotSkill::kDefaultName,
                                      "the autopilot's default skill");
    }

    // A run does not start without the ad network's settings.
    void CheckAdNetwork() {
        RequireRecord<engine::AdNetworkSettings>(engine::AdNetworkSettings::kRecord,
                                                 "the ad network's settings");
    }

    engine::ContentLibrary& library;
    std::set<std::string> checkedGoalkeepers;
};

}  // namespace

namespace {

// What the audit adds to `found`; an error the files' check met already (a broken scene compiled
// again) is not told twice.
void AuditFrom(engine::ContentLibrary& library, const std::string& startScene,
               std::vector<engine::ContentError>& found) {
    const size_t before = library.Errors().size();
    Audit(library).Run(startScene);
    for (auto error = library.Errors().begin() + static_cast<std::ptrdiff_t>(before);
         error != library.Errors().end(); ++error) {
        const std::string text = error->ToString();
        if (std::none_of(found.begin(), found.end(),
                         [&](const engine::ContentError& known) { return known.ToString() == text; })) {
            found.push_back(*error);
        }
    }
}

}  // namespace

std::vector<engine::ContentError> ContentAudit::Run(engine::ContentLibrary& library) {
    std::vector<engine::ContentError> found = library.ValidateAll();
    AuditFrom(library, kStartScene, found);
    return found;
}

std::vector<engine::ContentError> ContentAudit::RunForStart(engine::ContentLibrary& library,
                                                            const std::string& startScene) {
    std::vector<engine::ContentError> found;
    AuditFrom(library, startScene, found);
    return found;
}
