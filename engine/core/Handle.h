#pragma once

#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// Non-owning reference to a scene object or component. It reads as empty ("none") once the
// object has been destroyed, so holders never touch freed memory.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) { Reset(object); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* object = nullptr) {
        ptr = object;
        token = object ? static_cast<const Object*>(object)->LifetimeToken() : std::weak_ptr<Object::Token>();
    }

    T* Get() const { return ptr && !token.expired() ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    T* ptr = nullptr;
    std::weak_ptr<Object::Token> token;
};

}  // namespace engine
