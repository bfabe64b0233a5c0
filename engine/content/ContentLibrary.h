#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/ErrorLog.h"
#include "engine/content/Prefab.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/Prototype.h"
#include "engine/content/ResourceCache.h"
#include "engine/content/ResourceKind.h"
#include "engine/content/ResourceTraits.h"
#include "engine/core/SceneSource.h"

namespace engine {

class JsonFile;
class SceneStaging;
class World;

// The game's authored content under one root folder (content/):
//   project.json            layer and tag names
//   scenes/<name>.json      {"objects": [...object documents...]}
//   resources/<path>.json   a prefab (one object document) or a record
//                           {"record": "GateSettings", "fields": {...}}
// Documents are compiled once when loaded, so their errors surface then; every error met is
// logged, kept in Errors(), and the call that met it returns null or false. Nothing throws.
class ContentLibrary final : public SceneSource {
public:
    ContentLibrary(std::filesystem::path root, ComponentRegistry registry);
    ~ContentLibrary() override;
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    // The library installed in `world` (World::SetContent), or null.
    static ContentLibrary* Of(const World& world);

    const std::filesystem::path& Root() const { return root; }
    const ComponentRegistry& Registry() const { return registry; }
    const ProjectSettings& Project() const { return project; }
    int LayerIndex(std::string_view name) const { return project.LayerIndex(name); }
    const std::string& LayerName(int index) const { return project.LayerName(index); }

    // The resource at `path` (relative to resources/, without extension), loaded on first use and
    // cached. Null when there is no such file (a normal outcome) or when it is broken (reported).
    template <class R>
    std::shared_ptr<const R> Load(const std::string& path) {
        return std::static_pointer_cast<const R>(Acquire(ResourceTraits<R>::Kind(), path));
    }
    // Every resource of kind R directly in `folder`, sorted by file name; files of other kinds
    // are skipped, broken ones reported and skipped.
    template <class R>
    std::vector<std::shared_ptr<const R>> LoadAll(const std::string& folder) {
        std::vector<std::shared_ptr<const R>> result;
        for (auto& resource : AcquireAll(ResourceTraits<R>::Kind(), folder)) {
            result.push_back(std::static_pointer_cast<const R>(std::move(resource)));
        }
        return result;
    }
    // Drops cached resources nobody else holds (and forgets failed loads, so they retry).
    void UnloadUnused();
    size_t LoadedCount() const { return cache.Count(); }

    // Creates the objects of scenes/<sceneName>.json in `world`, wired before they wake. On a
    // broken scene nothing is left in the world and `error` holds the first problem, one line.
    bool InstantiateScene(World& world, const std::string& sceneName, std::string& error) override;
    // Compiles scenes/<sceneName>.json for building a few objects at a time; null with `error`
    // set (one line) when the scene is missing or broken.
    std::unique_ptr<StagedScene> StageScene(const std::string& sceneName, std::string& error) override;
    // The layer pairs project.json says never meet.
    void ConfigurePhysics(PhysicsService& physics) const override;
    int SceneIndex(const std::string& sceneName) const override;

    // Compiles scenes/<sceneName>.json without creating anything (to read its settings); nothing
    // with `error` set (one line) when the scene is missing or broken.
    std::optional<Prototype> CompileScene(const std::string& sceneName, std::string& error);

    // Loads every scene, prefab and record under the root; returns the errors found by this call
    // (those of project.json included).
    std::vector<ContentError> ValidateAll();

    const std::vector<ContentError>& Errors() const { return log->All(); }
    bool HasErrors() const { return log->Count() > 0; }

    // --- for loaders of resource kinds
    ErrorLog& Log() const { return *log; }
    const std::shared_ptr<ErrorLog>& SharedLog() const { return log; }
    // How `file` under the root is named in messages ("content/scenes/Game.json").
    std::filesystem::path Display(const std::filesystem::path& file) const;
    // Cached or freshly loaded; `missing` (optional) tells a missing file from a broken one.
    std::shared_ptr<const void> Acquire(const ResourceKind& kind, const std::string& path,
                                        bool* missing = nullptr);
    std::vector<std::shared_ptr<const void>> AcquireAll(const ResourceKind& kind, const std::string& folder);
    bool IsLoading(const ResourceKind& kind, const std::string& path) const {
        return cache.IsLoading(kind.type, path);
    }

private:
    std::shared_ptr<const void> Build(const ResourceKind& kind, const std::string& path,
                                      const std::filesystem::path& file, const JsonFile* parsed);
    std::string FirstErrorSince(size_t count) const;

    std::filesystem::path root;
    std::filesystem::path displayRoot;
    ComponentRegistry registry;
    std::shared_ptr<ErrorLog> log;
    ProjectSettings project;
    std::vector<ContentError> projectErrors;
    ResourceCache cache;
    // A prefab loaded by path and compiled without errors is kept for the whole run (content does
    // not change while the game runs), so loading it again after UnloadUnused skips its file.
    std::map<std::string, std::shared_ptr<const Prototype>, std::less<>> compiledPrefabs;
};

}  // namespace engine
