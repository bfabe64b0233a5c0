#include "engine/ui/FontCache.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <filesystem>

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
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            return path;
        }
    }
    return {};
}

}  // namespace

const std::string& FontCache::FacePath(bool bold) {
    static const std::string boldPath = FirstInstalled(kBoldFaces);
    static const std::string regularPath = FirstInstalled(kRegularFaces);
    return bold ? boldPath : regularPath;
}

std::map<std::pair<bool, int>, TTF_Font*>& FontCache::Fonts() {
    // Fonts stay open for the life of the process; they are few and shared by every world.
    static std::map<std::pair<bool, int>, TTF_Font*> fonts;
    return fonts;
}

TTF_Font* FontCache::Get(bool bold, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 1024);
    auto& fonts = Fonts();
    const auto key = std::make_pair(bold, pixelSize);
    if (auto it = fonts.find(key); it != fonts.end()) {
        return it->second;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        spdlog::error("SDL_ttf: {}", TTF_GetError());
        return nullptr;
    }
    const std::string& path = FacePath(bold);
    if (path.empty()) {
        spdlog::error("no UI font installed (fonts-comfortaa or fonts-dejavu-core)");
        fonts[key] = nullptr;
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        spdlog::error("font {}: {}", path, TTF_GetError());
        return nullptr;
    }
    fonts[key] = font;
    return font;
}

}  // namespace engine
