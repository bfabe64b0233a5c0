#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <utility>

namespace engine {

// Loaded resources by kind and path. A resource stays while anyone holds it; DropUnused frees
// the ones only the cache holds. Failed loads are remembered so a broken file is reported once.
class ResourceCache {
public:
    std::shared_ptr<const void> Find(std::type_index kind, const std::string& path) const;
    void Store(std::type_index kind, const std::string& path, std::shared_ptr<const void> resource);

    void MarkFailed(std::type_index kind, const std::string& path) { failed.insert({kind, path}); }
    bool HasFailed(std::type_index kind, const std::string& path) const {
        return failed.contains({kind, path});
    }
    void ForgetFailures() { failed.clear(); }

    // Documents being compiled right now; asking for one of them again is a cycle.
    void BeginLoading(std::type_index kind, const std::string& path) { loading.insert({kind, path}); }
    void EndLoading(std::type_index kind, const std::string& path) { loading.erase({kind, path}); }
    bool IsLoading(std::type_index kind, const std::string& path) const {
        return loading.contains({kind, path});
    }

    // Frees every resource nobody else holds, including those only freed ones held; returns how many.
    size_t DropUnused();
    size_t Count() const { return entries.size(); }

private:
    using Key = std::pair<std::type_index, std::string>;
    std::map<Key, std::shared_ptr<const void>> entries;
    std::set<Key> failed;
    std::set<Key> loading;
};

}  // namespace engine
