#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"

// Root objects named `name` that are not being destroyed, in scene order.
inline std::vector<engine::GameObject*> LiveRootsNamed(const engine::World& world, const std::string& name) {
    std::vector<engine::GameObject*> found;
    for (const auto& root : world.Roots()) {
        if (root->name == name && !root->IsDestroying()) {
            found.push_back(root.get());
        }
    }
    return found;
}
