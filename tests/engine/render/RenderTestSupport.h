#pragma once

#include <filesystem>
#include <memory>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/render/RenderComponents.h"

// The render module's content: its components registered, rooted at `root` (by default the
// fixture in tests/data/render, shown in messages as "render/...").
inline std::unique_ptr<engine::ContentLibrary> RenderContent(
    const std::filesystem::path& root = TOWERBALL_TEST_DATA_DIR "/render") {
    engine::ComponentRegistry registry;
    engine::RegisterRenderComponents(registry);
    return std::make_unique<engine::ContentLibrary>(root, std::move(registry));
}
