/*
 * Turns a JSON object document into one compiled prototype and creates object trees from it. The
 * kind at the bottom gives the library two functions: one decides whether a document is a prefab,
 * the other compiles it. Instantiate then reads the shared const prototype, so the document is not
 * decoded again.
 */
#include "engine/content/Prefab.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/content/DocumentCompiler.h"
#include "engine/content/ErrorLog.h"
#include "engine/content/JsonFile.h"

namespace engine {

Prefab::Prefab(std::string resourcePath, Prototype compiled, std::shared_ptr<ErrorLog> errors)
    : Prefab(std::move(resourcePath), std::make_shared<const Prototype>(std::move(compiled)),
             std::move(errors)) {}

Prefab::Prefab(std::string resourcePath, std::shared_ptr<const Prototype> compiled,
               std::shared_ptr<ErrorLog> errors)
    : path(std::move(resourcePath)), prototype(std::move(compiled)), log(std::move(errors)) {}

GameObject* Prefab::Instantiate(World& world, std::optional<glm::vec3> position,
                                std::optional<glm::quat> rotation, GameObject* parent) const {
    std::vector<GameObject*> created;
    prototype->Instantiate(world, parent, position, rotation, *log, created);
    // Nodes are stored parents before children, so the first object created is the root.
    return created.front();
}

GameObject* Prefab::Instantiate(World& world, GameObject* parent) const {
    return Instantiate(world, std::nullopt, std::nullopt, parent);
}

namespace {

// Prefab is the fallback kind: an object document counts as one when it has no "record" key and no
// listed kind claims it. The list must not hold this kind itself, or the check would recurse
// forever.
bool ClaimsPrefab(const ContentLibrary& library, const nlohmann::json& document) {
    if (!document.is_object() || document.contains("record")) {
        return false;
    }
    for (const ResourceKind* other : library.Registry().JsonKinds()) {
        if (other->claims && other->claims(library, document)) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<const void> PrefabFromJson(ContentLibrary& library, const JsonFile& file,
                                           const std::string& path) {
    DocumentCompiler compiler(library, file);
    // Only the last part of the path is passed on: "ui/Button" gives "Button".
    std::optional<Prototype> prototype =
        compiler.CompilePrefab(std::filesystem::path(path).filename().string());
    if (!prototype) {
        return nullptr;
    }
    return std::make_shared<const Prefab>(path, std::move(*prototype), library.SharedLog());
}

}  // namespace

const ResourceKind& ResourceTraits<Prefab>::Kind() {
    static const ResourceKind kind{typeid(Prefab), "prefab",        ".json",
                                   &ClaimsPrefab,  &PrefabFromJson, nullptr};
    return kind;
}

}  // namespace engine
