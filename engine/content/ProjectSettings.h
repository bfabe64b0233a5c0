#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class ErrorLog;

// Layer and tag names from project.json at the content root:
//   {"layers": ["Default", "Ball", ...], "tags": ["Player", ...],
//    "ignoreLayerCollisions": [["Floor", "Character"], ...], "scenes": ["Loading", "Game"]}
// A layer's index is its position in the list (at most 32). "Untagged" is always a tag.
// Layer pairs listed as ignored never meet in the physics: no contacts, no trigger events.
// "scenes" is the build order: a scene's build index is its position there.
// Other keys belong to other systems and are left alone.
class ProjectSettings {
public:
    ProjectSettings();

    // Without a project.json there is only the "Default" layer and the "Untagged" tag.
    static ProjectSettings Load(const std::filesystem::path& file, const std::filesystem::path& display,
                                ErrorLog& log);

    static constexpr int kMaxLayers = 32;

    // -1 for an unknown name.
    int LayerIndex(std::string_view name) const;
    // Empty for an index without a name.
    const std::string& LayerName(int index) const;
    const std::vector<std::string>& Layers() const { return layers; }
    bool HasTag(std::string_view tag) const;
    const std::vector<std::string>& Tags() const { return tags; }
    // Layer index pairs that do not collide with each other.
    const std::vector<std::pair<int, int>>& IgnoredLayerCollisions() const { return ignoredLayerCollisions; }
    // -1 for a scene that is not in the build order.
    int SceneIndex(std::string_view name) const;

private:
    std::vector<std::string> layers;
    std::vector<std::string> tags;
    std::vector<std::pair<int, int>> ignoredLayerCollisions;
    std::vector<std::string> scenes;
};

}  // namespace engine
