/*
 * Reads layer names, tags, ignored layer pairs and scene order from one JSON document, starting
 * from built-in defaults that stay where the file gives nothing usable. Load takes the keys in a
 * fixed order, because layer pairs are turned into indices against the layer list already stored.
 * Bad list entries are reported and dropped one by one, so the good ones still count. The lookups
 * are linear searches in which a name's position is its index.
 */
#include "engine/content/ProjectSettings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/ErrorLog.h"
#include "engine/content/JsonFile.h"

namespace engine {

namespace {

// Reads a list of unique, non-empty names; reports problems and skips the bad entries.
std::vector<std::string> ReadNames(const nlohmann::json& root, const std::string& key,
                                   const std::filesystem::path& display, ErrorLog& log) {
    std::vector<std::string> names;
    const auto it = root.find(key);
    if (it == root.end()) {
        return names;
    }
    if (!it->is_array()) {
        log.Report(
            {display, "/" + key, 0, std::string("expected an array of names, got ") + it->type_name()});
        return names;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& entry = (*it)[i];
        const std::string pointer = "/" + key + "/" + std::to_string(i);
        // A skipped entry shifts the indices of those after it, while reports keep the position in
        // the file: in ["A", "", "B"] the error points at entry 1 and "B" ends up with index 1,
        // not 2. Of two equal names the first keeps its place.
        if (!entry.is_string() || entry.get<std::string>().empty()) {
            log.Report({display, pointer, 0, "expected a non-empty name, got " + entry.dump()});
        } else if (std::find(names.begin(), names.end(), entry.get<std::string>()) != names.end()) {
            log.Report({display, pointer, 0, "duplicate name " + entry.dump()});
        } else {
            names.push_back(entry.get<std::string>());
        }
    }
    return names;
}

// Reads pairs of layer names; an entry naming an unknown layer is reported and skipped.
std::vector<std::pair<int, int>> ReadLayerPairs(const nlohmann::json& root, const ProjectSettings& settings,
                                                const std::filesystem::path& display, ErrorLog& log) {
    constexpr const char* kKey = "ignoreLayerCollisions";
    std::vector<std::pair<int, int>> pairs;
    const auto it = root.find(kKey);
    if (it == root.end()) {
        return pairs;
    }
    if (!it->is_array()) {
        log.Report({display, std::string("/") + kKey, 0,
                    std::string("expected an array of layer name pairs, got ") + it->type_name()});
        return pairs;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& entry = (*it)[i];
        const std::string pointer = std::string("/") + kKey + "/" + std::to_string(i);
        // The tests run left to right, so the two elements are touched only once the entry is
        // known to be an array of two; the const index operator does no bounds check of its own.
        if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string() || !entry[1].is_string()) {
            log.Report({display, pointer, 0, "expected a pair of layer names, got " + entry.dump()});
            continue;
        }
        int layers[2];
        bool known = true;
        // Both names are looked up even when the first is unknown, so one load reports both. With
        // layers "Default" and "Ball", the pair ["Ball", "Default"] becomes (1, 0), in the order
        // written.
        for (int k = 0; k < 2; ++k) {
            layers[k] = settings.LayerIndex(entry[k].get<std::string>());
            if (layers[k] < 0) {
                log.Report(
                    {display, pointer + "/" + std::to_string(k), 0, "unknown layer " + entry[k].dump()});
                known = false;
            }
        }
        if (known) {
            pairs.emplace_back(layers[0], layers[1]);
        }
    }
    return pairs;
}

}  // namespace

ProjectSettings::ProjectSettings() : layers{"Default"}, tags{"Untagged"} {}

ProjectSettings ProjectSettings::Load(const std::filesystem::path& file, const std::filesystem::path& display,
                                      ErrorLog& log) {
    ProjectSettings settings;
    // A missing file is normal and silent; one that exists but cannot be read or parsed is
    // reported by JsonFile::Read.
    if (!std::filesystem::exists(file)) {
        return settings;
    }
    const auto document = JsonFile::Read(file, display, log);
    if (!document) {
        return settings;
    }
    const nlohmann::json& root = document->Root();
    if (!root.is_object()) {
        log.Report({display, "", 0, std::string("expected an object, got ") + root.type_name()});
        return settings;
    }
    // The file's list replaces the default one whole, so "Default" keeps index 0 only if the file
    // puts it first. A missing key, a value that is not an array or a list without a valid name
    // leaves the default in place.
    if (auto layers = ReadNames(root, "layers", display, log); !layers.empty()) {
        if (layers.size() > static_cast<size_t>(kMaxLayers)) {
            log.Report(
                {display, "/layers", 0,
                 "at most " + std::to_string(kMaxLayers) + " layers, got " + std::to_string(layers.size())});
            // The cut comes before the pairs are read: with 34 layers the last two are dropped,
            // and a pair naming either of them is then reported as unknown.
            layers.resize(kMaxLayers);
        }
        settings.layers = std::move(layers);
    }
    // Tags add to the built-in one instead of replacing it; a file that lists "Untagged" itself
    // changes nothing and gets no error.
    for (auto& tag : ReadNames(root, "tags", display, log)) {
        if (!settings.HasTag(tag)) {
            settings.tags.push_back(std::move(tag));
        }
    }
    // Must follow the layers, since the pairs are resolved through settings.LayerIndex.
    settings.ignoredLayerCollisions = ReadLayerPairs(root, settings, display, log);
    settings.scenes = ReadNames(root, "scenes", display, log);
    return settings;
}

int ProjectSettings::LayerIndex(std::string_view name) const {
    const auto it = std::find(layers.begin(), layers.end(), name);
    return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}

const std::string& ProjectSettings::LayerName(int index) const {
    // Static, because the function returns a reference that has to outlive the call.
    static const std::string kNone;
    return index >= 0 && static_cast<size_t>(index) < layers.size() ? layers[static_cast<size_t>(index)]
                                                                    : kNone;
}

int ProjectSettings::SceneIndex(std::string_view name) const {
    const auto it = std::find(scenes.begin(), scenes.end(), name);
    return it == scenes.end() ? -1 : static_cast<int>(it - scenes.begin());
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

}  // namespace engine
