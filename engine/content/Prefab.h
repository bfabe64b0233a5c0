#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/content/Prototype.h"
#include "engine/content/ResourceKind.h"

namespace engine {

class ErrorLog;
class GameObject;
class World;

// An object document under content/resources, compiled once when loaded. Instantiating creates
// the whole tree inside a world batch, wires its references, then wakes it (Awake sees them).
class Prefab {
public:
    Prefab(std::string path, Prototype prototype, std::shared_ptr<ErrorLog> log);
    Prefab(std::string path, std::shared_ptr<const Prototype> prototype, std::shared_ptr<ErrorLog> log);

    // Without a parent the root's stored position and rotation are world values; under a parent
    // they are local to it. `position` and `rotation`, when given, are world values replacing
    // the stored ones. Returns the root (never null). An absolute reference that finds nothing
    // is reported to the library's errors and leaves its slot empty.
    GameObject* Instantiate(World& world, std::optional<glm::vec3> position,
                            std::optional<glm::quat> rotation, GameObject* parent = nullptr) const;
    GameObject* Instantiate(World& world, GameObject* parent = nullptr) const;

    // Path relative to content/resources, without extension.
    const std::string& Path() const { return path; }
    const Prototype& Compiled() const { return *prototype; }
    const std::shared_ptr<const Prototype>& SharedCompiled() const { return prototype; }
    size_t ObjectCount() const { return prototype->nodes.size(); }

private:
    std::string path;
    std::shared_ptr<const Prototype> prototype;
    std::shared_ptr<ErrorLog> log;
};

template <>
struct ResourceTraits<Prefab> {
    static const ResourceKind& Kind();
};

}  // namespace engine
