/*
 * Loads scenes and resources from a content folder and logs what is wrong with them. A resource
 * request tries the cache first; on a miss, Build passes the file to the kind's loader, then
 * stores the result or marks the path as failed. Loaders receive the library itself, so one load
 * can ask for others. Scenes compile to a Prototype, which is either staged or instantiated in a
 * world. Methods that return errors note the log's count before they start and take what was added
 * since.
 */
#include "engine/content/ContentLibrary.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <typeinfo>

#include "engine/content/DocumentCompiler.h"
#include "engine/content/JsonFile.h"
#include "engine/content/SceneStaging.h"
#include "engine/core/GameObject.h"
#include "engine/core/PhysicsService.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Resource paths stay inside resources/: relative, without "." or ".." steps.
bool IsResourcePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/' || path.find('\\') != std::string::npos) {
        return false;
    }
    // Compared step by step, so dots inside a name are fine: "a..b/c" passes, "a/../b" does not.
    for (const auto& part : std::filesystem::path(path)) {
        if (part == "." || part == ".." || part.empty()) {
            return false;
        }
    }
    return true;
}

// Regular files with `extension` under `folder` (recursively or not), sorted by path.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder, const std::string& extension,
                                           bool recursive) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // A folder that does not exist counts as holding no files and is not an error.
    if (!std::filesystem::is_directory(folder, ec)) {
        return files;
    }
    const auto add = [&](const std::filesystem::directory_entry& entry) {
        if (entry.is_regular_file(ec) && entry.path().extension() == extension) {
            files.push_back(entry.path());
        }
    };
    if (recursive) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
            add(entry);
        }
    } else {
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            add(entry);
        }
    }
    // Directory iteration has no guaranteed order; sorting keeps results and reported errors in
    // the same order from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

ContentLibrary::ContentLibrary(std::filesystem::path contentRoot, ComponentRegistry types)
    : root(std::move(contentRoot)), registry(std::move(types)), log(std::make_shared<ErrorLog>()) {
    std::filesystem::path normal = root.lexically_normal();
    // A root written with a trailing slash has an empty filename: "game/content/" first becomes
    // "game/content", whose filename "content" is then the display root.
    if (normal.filename().empty()) {
        normal = normal.parent_path();
    }
    displayRoot = normal.filename();
    const size_t before = log->Count();
    project = ProjectSettings::Load(root / "project.json", Display(root / "project.json"), *log);
    // Copied out because these entries lie before any mark ValidateAll takes later; it puts them
    // in front of its own findings.
    projectErrors.assign(log->All().begin() + static_cast<std::ptrdiff_t>(before), log->All().end());
}

ContentLibrary::~ContentLibrary() = default;

std::filesystem::path ContentLibrary::Display(const std::filesystem::path& file) const {
    return displayRoot / file.lexically_relative(root);
}

// Null has several causes. An invalid path is reported here, and a load that failed before stays
// quiet so its errors are not repeated. A file that does not exist is neither logged nor marked as
// failed: `missing` tells the caller, and the next request looks on disk again.
std::shared_ptr<const void> ContentLibrary::Acquire(const ResourceKind& kind, const std::string& path,
                                                    bool* missing) {
    if (missing) {
        *missing = false;
    }
    if (!IsResourcePath(path)) {
        log->Report({displayRoot / "resources", "", 0, "invalid resource path '" + path + "'"});
        return nullptr;
    }
    if (auto cached = cache.Find(kind.type, path)) {
        return cached;
    }
    if (cache.HasFailed(kind.type, path)) {
        return nullptr;
    }
    const std::filesystem::path file = root / "resources" / (path + kind.extension);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (missing) {
            *missing = true;
        }
        return nullptr;
    }
    return Build(kind, path, file, nullptr);
}

std::shared_ptr<const void> ContentLibrary::Build(const ResourceKind& kind, const std::string& path,
                                                  const std::filesystem::path& file, const JsonFile* parsed) {
    // The loaders below may come back into the library for other resources, so both success and
    // failure have to run on to the matching EndLoading.
    cache.BeginLoading(kind.type, path);
    std::shared_ptr<const void> resource;
    // Only loads by path use and fill the kept prefabs. Folder loads bring their parsed file and
    // compile it: keeping those too held every layout the start-up audit reads (several MB).
    const bool keepsCompiled = parsed == nullptr && &kind == &ResourceTraits<Prefab>::Kind();
    const auto kept = keepsCompiled ? compiledPrefabs.find(path) : compiledPrefabs.end();
    if (kept != compiledPrefabs.end()) {
        // A prefab that has left the cache is rebuilt around its kept compiled data, without
        // reading or parsing the file again.
        resource = std::make_shared<const Prefab>(path, kept->second, log);
    } else if (kind.fromJson) {
        std::optional<JsonFile> read;
        if (!parsed) {
            read = JsonFile::Read(file, Display(file), *log);
            // From here `parsed` may point into `read`, which ends with this branch, so it must
            // not be used further down. It is also why keepsCompiled is worked out before this
            // assignment.
            parsed = read ? &*read : nullptr;
        }
        if (parsed) {
            resource = kind.fromJson(*this, *parsed, path);
        }
    } else if (kind.fromFile) {
        resource = kind.fromFile(*this, file, path);
    }
    cache.EndLoading(kind.type, path);
    if (resource && keepsCompiled && kept == compiledPrefabs.end()) {
        // The cast from void holds because keepsCompiled is true only for the prefab kind.
        compiledPrefabs.emplace(path, static_cast<const Prefab*>(resource.get())->SharedCompiled());
    }
    if (resource) {
        cache.Store(kind.type, path, resource);
    } else {
        cache.MarkFailed(kind.type, path);
    }
    return resource;
}

// Looks only at files directly in `folder`; an empty name means resources/ itself. Files that fail
// to load are left out, so the result can be shorter than the folder's listing.
std::vector<std::shared_ptr<const void>> ContentLibrary::AcquireAll(const ResourceKind& kind,
                                                                    const std::string& folder) {
    std::vector<std::shared_ptr<const void>> resources;
    if (!folder.empty() && !IsResourcePath(folder)) {
        log->Report({displayRoot / "resources", "", 0, "invalid resource folder '" + folder + "'"});
        return resources;
    }
    for (const auto& file : FilesIn(root / "resources" / folder, kind.extension, false)) {
        const std::string stem = file.stem().string();
        const std::string path = folder.empty() ? stem : folder + "/" + stem;
        if (auto cached = cache.Find(kind.type, path)) {
            resources.push_back(std::move(cached));
            continue;
        }
        if (cache.HasFailed(kind.type, path)) {
            continue;
        }
        std::shared_ptr<const void> resource;
        if (kind.fromJson) {
            const auto parsed = JsonFile::Read(file, Display(file), *log);
            if (!parsed) {
                // Build is not reached for this file, so the failure has to be marked here.
                cache.MarkFailed(kind.type, path);
                continue;
            }
            // Asked before Build, which would otherwise record a document of another kind as a
            // failure of this one. A kind without `claims` takes every file with its extension.
            if (kind.claims && !kind.claims(*this, parsed->Root())) {
                continue;  // another kind of resource shares the folder
            }
            resource = Build(kind, path, file, &*parsed);
        } else {
            resource = Build(kind, path, file, nullptr);
        }
        if (resource) {
            resources.push_back(std::move(resource));
        }
    }
    return resources;
}

void ContentLibrary::UnloadUnused() {
    cache.DropUnused();
}

std::string ContentLibrary::FirstErrorSince(size_t count) const {
    const auto& all = log->All();
    if (all.size() <= count) {
        return {};
    }
    std::string text = all[count].ToString();
    // With a count of 3 and 6 entries in the log, the text is entry 3 followed by "(and 2 more)".
    if (const size_t more = all.size() - count - 1; more > 0) {
        text += " (and " + std::to_string(more) + " more)";
    }
    return text;
}

// Writes `error` only on failure; on success the caller's string is left as it was.
std::optional<Prototype> ContentLibrary::CompileScene(const std::string& sceneName, std::string& error) {
    const size_t before = log->Count();
    const std::filesystem::path file = root / "scenes" / (sceneName + ".json");
    std::error_code ec;
    if (!IsResourcePath(sceneName) || !std::filesystem::is_regular_file(file, ec)) {
        log->Report({Display(file), "", 0, "no scene '" + sceneName + "'"});
        error = FirstErrorSince(before);
        return std::nullopt;
    }
    const auto parsed = JsonFile::Read(file, Display(file), *log);
    std::optional<Prototype> prototype;
    if (parsed) {
        prototype = DocumentCompiler(*this, *parsed).CompileScene();
    }
    if (!prototype) {
        error = FirstErrorSince(before);
    }
    return prototype;
}

ContentLibrary* ContentLibrary::Of(const World& world) {
    SceneSource* source = world.Content();
    // Compares the exact type, so a class derived from ContentLibrary gives null just as any other
    // SceneSource does.
    return source && typeid(*source) == typeid(ContentLibrary) ? static_cast<ContentLibrary*>(source)
                                                               : nullptr;
}

int ContentLibrary::SceneIndex(const std::string& sceneName) const {
    return Project().SceneIndex(sceneName);
}

void ContentLibrary::ConfigurePhysics(PhysicsService& physics) const {
    // Only switches pairs off; a pair that is not listed keeps whatever setting the service
    // already has.
    for (const auto& [a, b] : project.IgnoredLayerCollisions()) {
        physics.SetLayerCollision(a, b, false);
    }
}

std::unique_ptr<StagedScene> ContentLibrary::StageScene(const std::string& sceneName, std::string& error) {
    std::optional<Prototype> prototype = CompileScene(sceneName, error);
    if (!prototype) {
        return nullptr;
    }
    return std::make_unique<SceneStaging>(std::move(*prototype), log);
}

bool ContentLibrary::InstantiateScene(World& world, const std::string& sceneName, std::string& error) {
    const size_t before = log->Count();
    std::optional<Prototype> prototype = CompileScene(sceneName, error);
    if (!prototype) {
        return false;
    }
    // An outer batch, so a scene whose absolute references fail can be removed before anything wakes.
    world.BeginBatch();
    std::vector<GameObject*> created;
    const bool ok = prototype->Instantiate(world, nullptr, std::nullopt, std::nullopt, *log, created);
    if (!ok) {
        for (size_t i = 0; i < created.size(); ++i) {
            // Relies on created[i] being the object made for nodes[i]. Only roots are destroyed,
            // as children go with their parent: for parents -1, 0, -1 that is objects 0 and 2.
            if (prototype->nodes[i].parent < 0) {
                world.DestroyImmediate(created[i]);
            }
        }
    }
    // Must run on failure too, to close the batch opened above, and only after the removal.
    world.EndBatch();
    error = ok ? std::string() : FirstErrorSince(before);
    return ok;
}

std::vector<ContentError> ContentLibrary::ValidateAll() {
    const size_t before = log->Count();
    // Lets resources that failed earlier be built again, so that their errors are logged after
    // `before` and appear in the result.
    cache.ForgetFailures();
    for (const auto& file : FilesIn(root / "scenes", ".json", true)) {
        if (const auto parsed = JsonFile::Read(file, Display(file), *log)) {
            DocumentCompiler(*this, *parsed).CompileScene();
        }
    }
    const std::filesystem::path resources = root / "resources";
    for (const auto& file : FilesIn(resources, ".json", true)) {
        // Has to give the same key Acquire uses: resources/Enemies/Grunt.json becomes
        // "Enemies/Grunt", with forward slashes on every platform.
        const std::string path = file.lexically_relative(resources).replace_extension().generic_string();
        const auto parsed = JsonFile::Read(file, Display(file), *log);
        if (!parsed) {
            continue;
        }
        const nlohmann::json& document = parsed->Root();
        const ResourceKind* kind = &ResourceTraits<Prefab>::Kind();
        // There is no early exit, so if several kinds claim a document the last one registered
        // gets it. With no claim it stays a prefab, unless it has a "record" key.
        for (const ResourceKind* other : registry.JsonKinds()) {
            if (other->claims && other->claims(*this, document)) {
                kind = other;
            }
        }
        if (kind == &ResourceTraits<Prefab>::Kind() && document.is_object() && document.contains("record")) {
            const nlohmann::json& name = document["record"];
            kind = name.is_string() ? registry.Records().KindNamed(name.get<std::string>()) : nullptr;
            if (!kind) {
                log->Report({Display(file), "/record", 0, "unknown record type " + name.dump()});
                continue;
            }
        }
        // Scenes and resources handled earlier may already have loaded this one or found it
        // broken; skipping it then avoids reporting the same errors twice.
        if (!cache.Find(kind->type, path) && !cache.HasFailed(kind->type, path)) {
            Build(*kind, path, file, &*parsed);
        }
    }
    std::vector<ContentError> found = projectErrors;
    found.insert(found.end(), log->All().begin() + static_cast<std::ptrdiff_t>(before), log->All().end());
    return found;
}

}  // namespace engine
