#include "app/Platform.h"

#include <malloc.h>

#include "engine/platform/SaveStore.h"

namespace platform {

void PrepareMemory() {
    // The software GL driver compiles shaders on its worker threads; with an allocation arena per
    // thread their freed memory is scattered and stays resident. Two arenas keep the peak down.
    mallopt(M_ARENA_MAX, 2);
}

void ReturnFreedMemory() {
    malloc_trim(0);
}

int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish) {
    while (frame()) {
    }
    return finish();
}

std::unique_ptr<engine::SaveStore> OpenSaveStore(const std::filesystem::path& file) {
    return engine::SaveStore::Open(file);
}

// The desktop window stays in front of the person; the store writes its file at every commit.
void Attach(engine::World& /*world*/) {}

void AfterFrame(engine::World& /*world*/) {}

}  // namespace platform
