#pragma once

#include <memory>
#include <string>

namespace engine {

// A component's reference to a loaded resource (a prefab, a data record, later materials and
// clips). Holding it keeps the resource loaded; the library unloads it once nobody does.
template <class R>
class Asset {
public:
    Asset() = default;
    Asset(std::string resourcePath, std::shared_ptr<const R> loaded)
        : path(std::move(resourcePath)), resource(std::move(loaded)) {}

    const R* Get() const { return resource.get(); }
    const R* operator->() const { return resource.get(); }
    const R& operator*() const { return *resource; }
    explicit operator bool() const { return resource != nullptr; }

    // Path relative to content/resources, without extension; empty for none.
    const std::string& Path() const { return path; }
    const std::shared_ptr<const R>& Shared() const { return resource; }

private:
    std::string path;
    std::shared_ptr<const R> resource;
};

}  // namespace engine
