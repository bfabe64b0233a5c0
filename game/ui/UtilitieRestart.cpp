/*
 * Reloads the active scene by its own name when the Button on the same object is pressed; without
 * a Button no press is subscribed.
 */
#include "game/ui/UtilitieRestart.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"

void UtilitieRestart::Describe(engine::Schema<UtilitieRestart>& /*s*/) {}

void UtilitieRestart::Start() {
    buttonRestart.Reset(GetComponent<engine::Button>());
    if (engine::Button* button = buttonRestart.Get()) {
        button->onClick.Subscribe([this] { Restart(); });
    }
}

void UtilitieRestart::Restart() {
    engine::World& world = GetWorld();
    world.LoadScene(world.ActiveSceneName());
}
