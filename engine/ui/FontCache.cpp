/*
 * Hands out SDL_ttf fonts by boldness and pixel size, opening one on a miss and dropping the least
 * recently used entry when the list is full. The list is shared by the whole process, and the
 * cache owns its fonts. A later Get for another size may close a font returned earlier, so callers
 * should ask again instead of keeping the pointer.
 */
#include "engine/ui/FontCache.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

namespace engine {

namespace {

// Debian's locations: fonts-comfortaa (the UI face), then fonts-dejavu-core.
constexpr std::array<const char*, 2> kBoldFaces{
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};
constexpr std::array<const char*, 2> kRegularFaces{
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

std::string FirstInstalled(const std::array<const char*, 2>& candidates) {
    for (const char* path : candidates) {
        // With an error_code the check returns false on a file system error instead of throwing,
        // and the next candidate is tried.
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            return path;
        }
    }
    return {};
}

}  // namespace

const std::string& FontCache::FacePath(bool bold) {
    // Searched once per process, so a font installed later goes unnoticed until a restart.
    static const std::string boldPath = FirstInstalled(kBoldFaces);
    static const std::string regularPath = FirstInstalled(kRegularFaces);
    return bold ? boldPath : regularPath;
}

std::vector<FontCache::Entry>& FontCache::Fonts() {
    // Shared by every world of the process; a handful of entries, so a walk finds one at once.
    static std::vector<Entry> fonts;
    return fonts;
}

size_t FontCache::OpenCount() {
    return static_cast<size_t>(
        std::count_if(Fonts().begin(), Fonts().end(), [](const Entry& e) { return e.font != nullptr; }));
}

TTF_Font* FontCache::Get(bool bold, int pixelSize) {
    static uint64_t uses = 0;
    // Clamped before the lookup, so sizes 2000 and 3000 share the entry for 1024.
    pixelSize = std::clamp(pixelSize, 1, 1024);
    auto& fonts = Fonts();
    for (Entry& e : fonts) {
        if (e.bold == bold && e.pixelSize == pixelSize) {
            e.lastUse = ++uses;
            return e.font;
        }
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        spdlog::error("SDL_ttf: {}", TTF_GetError());
        return nullptr;
    }
    const std::string& path = FacePath(bold);
    TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (path.empty()) {
        // Remembered as missing, so the error is logged once per size.
        spdlog::error("no UI font installed (fonts-comfortaa or fonts-dejavu-core)");
    } else if (!font) {
        spdlog::error("font {}: {}", path, TTF_GetError());
        // Unlike a missing face, a failed open is not stored, so the next call tries again.
        return nullptr;
    }
    if (fonts.size() >= kOpenSizes) {
        // Each hit or insertion takes a higher number, so the lowest marks the entry unused for
        // longest. Remembered missing faces take up places too, but have nothing to close.
        const auto oldest = std::min_element(
            fonts.begin(), fonts.end(), [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        if (oldest->font) {
            TTF_CloseFont(oldest->font);
        }
        fonts.erase(oldest);
    }
    fonts.push_back({bold, pixelSize, font, ++uses});
    return font;
}

}  // namespace engine
