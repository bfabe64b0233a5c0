#pragma once

#include <memory>
#include <string>

namespace engine {

// Base of everything that lives in a scene. Each object carries a lifetime token that expires
// when the object is really destroyed (at the end of the frame that asked for it), so handles
// can tell a live object from a destroyed one.
class Object {
public:
    Object() : lifetime(std::make_shared<Token>()) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    struct Token {};
    std::weak_ptr<Token> LifetimeToken() const { return lifetime; }

    // True from the moment destruction was requested; the object stays reachable until the end
    // of the frame but receives no further callbacks except OnDisable and OnDestroy.
    bool IsDestroying() const { return destroying; }

protected:
    friend class World;
    friend class GameObject;
    bool destroying = false;

private:
    std::shared_ptr<Token> lifetime;
};

}  // namespace engine
