/*
 * Stores loaded resources in a map keyed by type and path, and sweeps out those that nothing
 * outside the map still holds.
 */
#include "engine/content/ResourceCache.h"

namespace engine {

std::shared_ptr<const void> ResourceCache::Find(std::type_index kind, const std::string& path) const {
    const auto it = entries.find({kind, path});
    return it == entries.end() ? nullptr : it->second;
}

void ResourceCache::Store(std::type_index kind, const std::string& path,
                          std::shared_ptr<const void> resource) {
    entries[{kind, path}] = std::move(resource);
}

size_t ResourceCache::DropUnused() {
    size_t dropped = 0;
    bool changed = true;
    // Erasing one resource may release the last outside reference to another that sorts earlier,
    // so passes repeat until one frees nothing.
    while (changed) {
        changed = false;
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->second.use_count() == 1) {
                it = entries.erase(it);
                ++dropped;
                changed = true;
            } else {
                ++it;
            }
        }
    }
    failed.clear();
    return dropped;
}

}  // namespace engine
