#pragma once

#include <filesystem>
#include <functional>
#include <memory>

namespace engine {
class SaveStore;
class World;
}  // namespace engine

// What the two targets do differently around the game: PlatformDesktop.cpp is built for the
// desktop, PlatformWeb.cpp for the browser. The game itself sees only the engine's services.
namespace platform {

// Before anything allocates: how the process's allocator is to behave.
void PrepareMemory();
// Hands memory freed in bulk (after shader builds) back to the system where it can be.
void ReturnFreedMemory();

// Calls `frame` until it returns false, then returns what `finish` returns. The desktop loops
// here; in the browser `frame` runs from the page's animation frame and this call never returns
// (the page lives on after `finish`).
int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish);

// The save store at `file`. In the browser, where the page may keep no storage (a private window,
// a refused quota), the store lives in memory and the person is told once.
std::unique_ptr<engine::SaveStore> OpenSaveStore(const std::filesystem::path& file);

// Once the world runs in its window. In the browser: a hidden tab pauses the game and its sound
// and writes what is pending; shown again, the game goes on from its pause window.
void Attach(engine::World& world);

// After every windowed frame. In the browser: what the store committed goes to the page's storage.
void AfterFrame(engine::World& world);

}  // namespace platform
