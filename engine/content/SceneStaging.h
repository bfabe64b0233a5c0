#pragma once

#include <memory>
#include <vector>

#include "engine/content/Prototype.h"
#include "engine/core/StagedScene.h"

namespace engine {

class Component;
class ErrorLog;
class GameObject;
class World;

// A compiled scene being built a few objects at a time (see StagedScene).
class SceneStaging final : public StagedScene {
public:
    SceneStaging(Prototype prototype, std::shared_ptr<ErrorLog> log);

    size_t ObjectCount() const override { return prototype.nodes.size(); }
    size_t CreatedCount() const override { return created.size(); }
    void CreateNext(World& world, GameObject& holder, size_t budget) override;
    const std::vector<StagedRoot>& Roots() const override { return roots; }
    // Absolute paths are looked up in the world as it is now.
    bool Wire(World& world, std::string& error) const override;

private:
    Prototype prototype;
    std::shared_ptr<ErrorLog> log;
    std::vector<GameObject*> created;
    std::vector<Component*> components;
    std::vector<StagedRoot> roots;
};

}  // namespace engine
