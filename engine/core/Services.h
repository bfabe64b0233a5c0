#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine {

// Platform services a world hands to its components (save store, analytics sink, audio, ...),
// looked up by type. The world owns them.
class Services {
public:
    template <class T>
    T* Get() const {
        auto it = entries.find(std::type_index(typeid(T)));
        return it == entries.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    T* Set(std::unique_ptr<T> service) {
        T* raw = service.get();
        entries[std::type_index(typeid(T))] =
            std::shared_ptr<void>(service.release(), [](void* p) { delete static_cast<T*>(p); });
        return raw;
    }
    template <class T>
    void Remove() {
        entries.erase(std::type_index(typeid(T)));
    }
    void Clear() { entries.clear(); }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> entries;
};

}  // namespace engine
