#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>

namespace engine {

class ContentLibrary;
class JsonFile;

// How the library loads one kind of resource. Each kind R provides it through
// ResourceTraits<R>::Kind(); the library caches the results by kind and path.
struct ResourceKind {
    std::type_index type;
    std::string label;      // for messages: "prefab", "record"
    std::string extension;  // file extension, with the dot

    // JSON kinds: whether a parsed document holds this kind (LoadAll skips the others), and how
    // to build the resource at `path` (relative to resources/, no extension) from it. Both report their own
    // errors; null means broken.
    bool (*claims)(const ContentLibrary& library, const nlohmann::json& document) = nullptr;
    std::shared_ptr<const void> (*fromJson)(ContentLibrary& library, const JsonFile& file,
                                            const std::string& path) = nullptr;

    // Other kinds (sounds, images) build from the file itself.
    std::shared_ptr<const void> (*fromFile)(ContentLibrary& library, const std::filesystem::path& file,
                                            const std::string& path) = nullptr;
};

// Specialise for each resource kind with `static const ResourceKind& Kind();`. Plain records
// (structs with a static Describe) get one from ResourceTraits.h.
template <class R>
struct ResourceTraits;

}  // namespace engine
