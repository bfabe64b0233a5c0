/*
 * Turns press and release events into held state plus one-frame edges; an edge is raised only when
 * the held state changes, and EndFrame clears the edges but not what is held.
 */
#include "engine/core/Input.h"

namespace engine {

void Input::PressKey(KeyCode key) {
    // A repeated press of a held key raises no second edge.
    if (held.insert(key).second) {
        pressed.insert(key);
    }
}

void Input::ReleaseKey(KeyCode key) {
    if (held.erase(key) > 0) {
        released.insert(key);
    }
}

void Input::PressPointer(const glm::vec2& position) {
    pointerPosition = position;
    if (!pointerHeld) {
        pointerHeld = true;
        pointerDown = true;
    }
}

void Input::MovePointer(const glm::vec2& position) {
    pointerPosition = position;
}

void Input::ReleasePointer(const glm::vec2& position) {
    pointerPosition = position;
    if (pointerHeld) {
        pointerHeld = false;
        pointerUp = true;
    }
}

void Input::EndFrame() {
    pressed.clear();
    released.clear();
    pointerDown = false;
    pointerUp = false;
}

}  // namespace engine
