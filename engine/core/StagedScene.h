#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;

// A scene being built a few objects at a time under an inactive holder, so nothing of it wakes or
// is found while the current scene runs (World::LoadSceneAsync). Once every object exists the
// world moves the roots in inside a batch and has the references wired before they wake.
class StagedScene {
public:
    struct StagedRoot {
        GameObject* object = nullptr;
        bool persistent = false;
    };

    virtual ~StagedScene() = default;

    virtual size_t ObjectCount() const = 0;
    virtual size_t CreatedCount() const = 0;
    bool IsComplete() const { return CreatedCount() == ObjectCount(); }
    // Creates up to `budget` more objects (at least one) in creation order; roots go under `holder`.
    virtual void CreateNext(World& world, GameObject& holder, size_t budget) = 0;
    // The created roots, in scene order.
    virtual const std::vector<StagedRoot>& Roots() const = 0;
    // Fills every reference slot; false, with the first problem (and how many more) in `error`,
    // when a target is missing or unfit.
    virtual bool Wire(World& world, std::string& error) const = 0;
};

}  // namespace engine
