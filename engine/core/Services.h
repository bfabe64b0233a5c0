#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

namespace engine {

// Platform services a world hands to its components (save store, analytics sink, audio, ...),
// looked up by type. The world owns them.
class Services {
public:
    Services() = default;
    // Remembered answers key on the list's stamp, which a copy or a move would share.
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Components ask for a service every frame; a world holds a dozen, so a short list whose
    // type objects are compared by address first beats hashing the type's name. Each type also
    // remembers its last answer and the list it came from: while that list is unchanged (the same
    // stamp), asking again is a comparison, a miss included.
    template <class T>
    T* Get() const {
        struct Memo {
            uint64_t stamp = 0;
            T* service = nullptr;
        };
        thread_local Memo memo;
        if (memo.stamp != stamp) {
            const Entry* entry = Find(typeid(T));
            memo = {stamp, entry ? static_cast<T*>(entry->service.get()) : nullptr};
        }
        return memo.service;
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
        stamp = NextStamp();
        return raw;
    }
    template <class T>
    void Remove() {
        if (const Entry* entry = Find(typeid(T))) {
            const auto at = entries.begin() + (entry - entries.data());
            const std::shared_ptr<void> removed = std::move(at->service);
            entries.erase(at);
            stamp = NextStamp();
        }
    }
    // Last set, first gone: a service may lean on those set before it.
    void Clear() {
        while (!entries.empty()) {
            const std::shared_ptr<void> removed = std::move(entries.back().service);
            entries.pop_back();
            stamp = NextStamp();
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

    // Unique across every list ever made on any thread, so no remembered answer outlives its
    // list, even one made later at the same address.
    static uint64_t NextStamp() {
        static std::atomic<uint64_t> last{0};
        return ++last;
    }

    std::vector<Entry> entries;
    uint64_t stamp = NextStamp();
};

}  // namespace engine
