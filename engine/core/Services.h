#pragma once

#include <memory>
#include <typeinfo>
#include <vector>

namespace engine {

// Platform services a world hands to its components (save store, analytics sink, audio, ...),
// looked up by type. The world owns them.
class Services {
public:
    // Components ask for a service every frame; a world holds a dozen, so a short list whose
    // type objects are compared by address first beats hashing the type's name.
    template <class T>
    T* Get() const {
        const Entry* entry = Find(typeid(T));
        return entry ? static_cast<T*>(entry->service.get()) : nullptr;
    }
    template <class T>
    T* Set(std::unique_ptr<T> service) {
        T* raw = service.get();
        std::shared_ptr<void> owned(service.release(), [](void* p) { delete static_cast<T*>(p); });
        if (Entry* entry = const_cast<Entry*>(Find(typeid(T)))) {
            // The old service goes only once the new one is in place, as a map's assignment does.
            std::swap(entry->service, owned);
        } else {
            entries.push_back({&typeid(T), std::move(owned)});
        }
        return raw;
    }
    template <class T>
    void Remove() {
        if (const Entry* entry = Find(typeid(T))) {
            const auto at = entries.begin() + (entry - entries.data());
            const std::shared_ptr<void> removed = std::move(at->service);
            entries.erase(at);
        }
    }
    // Last set, first gone: a service may lean on those set before it.
    void Clear() {
        while (!entries.empty()) {
            const std::shared_ptr<void> removed = std::move(entries.back().service);
            entries.pop_back();
        }
    }

private:
    struct Entry {
        const std::type_info* type;
        std::shared_ptr<void> service;
    };

    const Entry* Find(const std::type_info& type) const {
        for (const Entry& entry : entries) {
            if (entry.type == &type) {
                return &entry;
            }
        }
        // The same type may have more than one type object (across shared libraries).
        for (const Entry& entry : entries) {
            if (*entry.type == type) {
                return &entry;
            }
        }
        return nullptr;
    }

    std::vector<Entry> entries;
};

}  // namespace engine
