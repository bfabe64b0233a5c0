#include <SDL2/SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "app/Platform.h"
#include "engine/core/World.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/SaveStore.h"
#include "game/match/GameScreen.h"

// The browser's side of the platform. The page (web/index.html) mounts the store's folder on the
// browser's IndexedDB before the game starts, or leaves it in memory where the browser refuses.

namespace {

// clang-format off
EM_JS(int, towerball_storage_kept, (), {
    return Module.storageRefused ? 0 : 1;
});

// Writes the mounted folder to IndexedDB; a write asked for while one runs follows it.
EM_JS(void, towerball_store_sync, (), {
    Module.syncStore();
});

EM_JS(void, towerball_progress_not_kept, (), {
    Module.showProgressNotKept();
});

EM_JS(void, towerball_keep_awake, (int awake), {
    Module.keepAwake(!!awake);
});
// clang-format on

struct Page {
    std::function<bool()> frame;
    std::function<int()> finish;
    engine::World* world = nullptr;
    // What the store's folder looked like at the last write to the browser's storage.
    std::filesystem::path storeFolder;
    std::string written;
    bool hidden = false;
};

Page& ThePage() {
    static Page page;
    return page;
}

// What the store's folder holds, as far as a write changes it: each file's size and first bytes.
// SQLite bumps the change counter in its file's header at every commit (the rollback journal
// rewrites pages in place, so the size alone stays the same), and the analytics file only grows.
// Modification times do not serve: the file system reports them in whole seconds.
std::string FolderState(const std::filesystem::path& folder) {
    std::string state;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) {
            continue;
        }
        state += entry.path().filename().string();
        state += ':' + std::to_string(entry.file_size(ec)) + ':';
        std::ifstream file(entry.path(), std::ios::binary);
        char head[32] = {};
        file.read(head, sizeof(head));
        state.append(head, static_cast<size_t>(file.gcount()));
        state += '\n';
    }
    return state;
}

void SyncStoreIfChanged(Page& page, bool force) {
    if (page.storeFolder.empty() || !towerball_storage_kept()) {
        return;
    }
    std::string state = FolderState(page.storeFolder);
    if (!force && state == page.written) {
        return;
    }
    page.written = std::move(state);
    towerball_store_sync();
}

bool IsMatchRunning(engine::World& world) {
    const GameScreen* screen = world.FindObjectOfType<GameScreen>();
    return screen && world.time.TimeScale() > 0.0f;
}

EM_BOOL OnVisibilityChange(int /*eventType*/, const EmscriptenVisibilityChangeEvent* event, void* /*data*/) {
    Page& page = ThePage();
    if (!page.world || page.hidden == static_cast<bool>(event->hidden)) {
        return EM_FALSE;
    }
    page.hidden = event->hidden;
    if (page.hidden) {
        // As a phone game going to the background: the match stops behind its pause window, the
        // sound stops, and everything pending is written before the page may be dropped.
        page.world->SetApplicationPaused(true);
        SDL_PauseAudio(1);
        SyncStoreIfChanged(page, true);
        towerball_keep_awake(0);
        spdlog::info("Page hidden: paused");
    } else {
        SDL_PauseAudio(0);
        page.world->SetApplicationPaused(false);
        spdlog::info("Page shown");
    }
    return EM_FALSE;
}

void RunOneFrame() {
    Page& page = ThePage();
    if (page.frame()) {
        return;
    }
    emscripten_cancel_main_loop();
    towerball_keep_awake(0);
    page.finish();
}

}  // namespace

namespace platform {

// One thread and one allocator: nothing to set.
void PrepareMemory() {}

// WebAssembly memory only grows; what is freed stays for the next allocations.
void ReturnFreedMemory() {}

int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish) {
    Page& page = ThePage();
    page.frame = std::move(frame);
    page.finish = std::move(finish);
    // The browser calls the frame at its animation frame; this never returns to the caller.
    emscripten_set_main_loop(RunOneFrame, 0, 1);
    return 0;
}

std::unique_ptr<engine::SaveStore> OpenSaveStore(const std::filesystem::path& file) {
    Page& page = ThePage();
    if (!towerball_storage_kept()) {
        spdlog::warn("Progress will not be kept: this browser keeps no storage for the page");
        towerball_progress_not_kept();
        return engine::SaveStore::OpenInMemory();
    }
    auto store = engine::SaveStore::Open(file);
    if (store && !store->IsPersistent()) {
        towerball_progress_not_kept();
    }
    page.storeFolder = file.parent_path();
    page.written = FolderState(page.storeFolder);
    // A store made fresh (a first visit, a damaged file set aside) is written out at once.
    towerball_store_sync();
    return store;
}

void Attach(engine::World& world) {
    ThePage().world = &world;
    // A phone's notch and home bar reach the page as its safe-area insets.
    if (auto* device = world.services.Get<engine::DeviceInfo>()) {
        device->displayInsets = true;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
}

void AfterFrame(engine::World& world) {
    Page& page = ThePage();
    SyncStoreIfChanged(page, false);
    towerball_keep_awake(!page.hidden && IsMatchRunning(world));
}

}  // namespace platform
