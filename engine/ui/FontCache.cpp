/*
 * Finds the installed UI font files and hands out SDL_ttf fonts opened from them, keyed by family,
 * weight and pixel size. Get searches the shared list first; on a miss it starts SDL_ttf if
 * needed, takes a path from FacePath, opens it and stores the result. SetFamily affects later
 * lookups only, and entries of the other family stay until evicted. The list and the chosen family
 * are process-wide and unlocked, so calls must not overlap between threads.
 */
#include "engine/ui/FontCache.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

namespace engine {

namespace {

// Debian's locations: fonts-comfortaa or fonts-roboto-unhinted, then fonts-dejavu-core.
constexpr std::array<const char*, 2> kRoundedBold{
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};
constexpr std::array<const char*, 2> kRoundedRegular{
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
constexpr std::array<const char*, 2> kSturdyBold{
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Black.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};
constexpr std::array<const char*, 2> kSturdyRegular{
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

FontCache::Family& ChosenFamily() {
    static FontCache::Family family = FontCache::Family::Rounded;
    return family;
}

std::string FirstInstalled(const std::array<const char*, 2>& candidates) {
    for (const char* path : candidates) {
        // With an error_code, a path that cannot be examined counts as not installed instead of
        // throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            return path;
        }
    }
    return {};
}

}  // namespace

void FontCache::SetFamily(Family family) {
    ChosenFamily() = family;
}

FontCache::Family FontCache::CurrentFamily() {
    return ChosenFamily();
}

const std::string& FontCache::FacePath(bool bold) {
    return FacePath(ChosenFamily(), bold);
}

const std::string& FontCache::FacePath(Family family, bool bold) {
    // Each lookup runs once, at the first call, so the disk is not probed again and the returned
    // references stay valid; a font installed later goes unnoticed until the process restarts.
    static const std::string roundedBold = FirstInstalled(kRoundedBold);
    static const std::string roundedRegular = FirstInstalled(kRoundedRegular);
    static const std::string sturdyBold = FirstInstalled(kSturdyBold);
    static const std::string sturdyRegular = FirstInstalled(kSturdyRegular);
    if (family == Family::Sturdy) {
        return bold ? sturdyBold : sturdyRegular;
    }
    return bold ? roundedBold : roundedRegular;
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
    // Out-of-range sizes share an entry: 0 opens as 1, and 2000 and 5000 both as 1024.
    pixelSize = std::clamp(pixelSize, 1, 1024);
    auto& fonts = Fonts();
    const Family family = ChosenFamily();
    for (Entry& e : fonts) {
        if (e.family == family && e.bold == bold && e.pixelSize == pixelSize) {
            e.lastUse = ++uses;
            return e.font;
        }
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        spdlog::error("SDL_ttf: {}", TTF_GetError());
        return nullptr;
    }
    const std::string& path = FacePath(family, bold);
    TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (path.empty()) {
        // Remembered as missing, so the error is logged once per size.
        spdlog::error("no UI font installed (fonts-comfortaa, fonts-roboto-unhinted or fonts-dejavu-core)");
    } else if (!font) {
        spdlog::error("font {}: {}", path, TTF_GetError());
        // Nothing is stored here, so the next request for this size tries the file again.
        return nullptr;
    }
    // Room is made only after the open, so a file that fails to open evicts nothing. Entries with
    // a null font count too: with 24 stored, a 25th key removes the one with the smallest lastUse.
    if (fonts.size() >= kOpenSizes) {
        const auto oldest = std::min_element(
            fonts.begin(), fonts.end(), [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        if (oldest->font) {
            TTF_CloseFont(oldest->font);
        }
        fonts.erase(oldest);
    }
    fonts.push_back({family, bold, pixelSize, font, ++uses});
    return font;
}

}  // namespace engine
