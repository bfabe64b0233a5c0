#pragma once

#include <memory>
#include <vector>

#include "engine/content/Prototype.h"

namespace engine {

class Component;
class ErrorLog;
class GameObject;
class World;

// A compiled scene being built a few objects at a time under an inactive holder, so nothing of
// it wakes or is found while the current scene runs. Once every object exists the owner moves
// the roots into the world inside a batch and wires the references before they wake.
class SceneStaging {
public:
    struct StagedRoot {
        GameObject* object = nullptr;
        bool persistent = false;
    };

    SceneStaging(Prototype prototype, std::shared_ptr<ErrorLog> log);

    size_t ObjectCount() const { return prototype.nodes.size(); }
    size_t CreatedCount() const { return created.size(); }
    bool IsComplete() const { return created.size() == prototype.nodes.size(); }

    // Creates up to `budget` more objects (at least one) in creation order; roots go under `holder`.
    void CreateNext(World& world, GameObject& holder, size_t budget);
    // The created roots, in scene order.
    const std::vector<StagedRoot>& Roots() const { return roots; }
    // Fills every reference slot; absolute paths are looked up in the world as it is now.
    // Returns false, with the problems reported, when a target is missing or unfit.
    bool Wire(World& world) const;

private:
    Prototype prototype;
    std::shared_ptr<ErrorLog> log;
    std::vector<GameObject*> created;
    std::vector<Component*> components;
    std::vector<StagedRoot> roots;
};

}  // namespace engine
