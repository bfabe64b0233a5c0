#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = uint64_t;

// An event list: listeners subscribe and are called in subscription order when it is raised.
// Subscribing or unsubscribing from inside a listener is safe: a listener added during a raise
// is first called by the next raise, one removed during a raise is not called again.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId Subscribe(Listener listener) {
        const ListenerId id = ++lastId;
        listeners.push_back({id, std::move(listener), true});
        return id;
    }
    void Unsubscribe(ListenerId id) {
        for (auto& entry : listeners) {
            if (entry.id == id) {
                entry.alive = false;
            }
        }
        if (raising == 0) {
            Compact();
        }
    }
    void Clear() {
        for (auto& entry : listeners) {
            entry.alive = false;
        }
        if (raising == 0) {
            listeners.clear();
        }
    }
    void Raise(Args... args) {
        ++raising;
        const size_t count = listeners.size();
        for (size_t i = 0; i < count; ++i) {
            if (listeners[i].alive) {
                // Copy: the listener may subscribe others and reallocate the list.
                Listener call = listeners[i].call;
                call(args...);
            }
        }
        if (--raising == 0) {
            Compact();
        }
    }
    size_t ListenerCount() const {
        size_t n = 0;
        for (const auto& entry : listeners) {
            n += entry.alive ? 1 : 0;
        }
        return n;
    }

private:
    struct Entry {
        ListenerId id;
        Listener call;
        bool alive;
    };
    void Compact() {
        std::erase_if(listeners, [](const Entry& e) { return !e.alive; });
    }

    std::vector<Entry> listeners;
    ListenerId lastId = 0;
    int raising = 0;
};

}  // namespace engine
