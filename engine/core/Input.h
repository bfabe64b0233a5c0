#pragma once

#include <glm/glm.hpp>
#include <unordered_set>

namespace engine {

enum class KeyCode {
    UNKNOWN,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    RETURN,
    ESCAPE,
    SPACE,
    BACKSPACE,
    TAB,
    LEFT,
    RIGHT,
    UP,
    DOWN,
    F1,
    F12
};

// Input state for the frame being run: keys held and pressed this frame, and the primary
// pointer (mouse or first finger) in window pixels with the origin at the bottom left.
// The app feeds it from the window's events; headless runs and tests feed it directly.
class Input {
public:
    bool GetKey(KeyCode key) const { return held.contains(key); }
    bool GetKeyDown(KeyCode key) const { return pressed.contains(key); }
    bool GetKeyUp(KeyCode key) const { return released.contains(key); }

    bool PointerHeld() const { return pointerHeld; }
    bool PointerDown() const { return pointerDown; }
    bool PointerUp() const { return pointerUp; }
    const glm::vec2& PointerPosition() const { return pointerPosition; }

    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void PressPointer(const glm::vec2& position);
    void MovePointer(const glm::vec2& position);
    void ReleasePointer(const glm::vec2& position);
    // Called by the world after each frame: "this frame" flags are cleared.
    void EndFrame();

private:
    std::unordered_set<KeyCode> held;
    std::unordered_set<KeyCode> pressed;
    std::unordered_set<KeyCode> released;
    bool pointerHeld = false;
    bool pointerDown = false;
    bool pointerUp = false;
    glm::vec2 pointerPosition{0.0f};
};

}  // namespace engine
