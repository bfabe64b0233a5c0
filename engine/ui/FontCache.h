#pragma once

#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The UI's face, regular and bold cuts, opened per pixel size. Two families: the rounded one
// (Comfortaa) for Latin text, and a sturdy grotesque (Roboto) for Cyrillic, whose Д and Л the
// rounded face draws like Greek Δ and Λ. The face is looked up among the Debian font packages the
// game depends on, the first installed one winning, with DejaVu Sans as the fallback. Works without a window:
// SDL_ttf only rasterises to memory. Each open size holds its own glyph cache, so only the sizes used last
// stay open: a text that is scaled on screen would otherwise leave a face behind for every size it passed.
class FontCache {
public:
    enum class Family { Rounded, Sturdy };

    // Sizes kept open at once; the least recently used one is closed to open another.
    static constexpr size_t kOpenSizes = 24;

    // Null (with a logged error) when no candidate font can be opened. The font stays valid
    // until kOpenSizes other sizes have been asked for, so use it before asking for more.
    static TTF_Font* Get(bool bold, int pixelSize);
    // The family Get opens from now on (Rounded until set); the language picks it at start-up.
    static void SetFamily(Family family);
    static Family CurrentFamily();
    // The file the face of this weight comes from; empty when none is installed.
    static const std::string& FacePath(bool bold);
    static const std::string& FacePath(Family family, bool bold);
    // Sizes open now, for tests and benchmarks.
    static size_t OpenCount();

private:
    struct Entry {
        Family family = Family::Rounded;
        bool bold = false;
        int pixelSize = 0;
        TTF_Font* font = nullptr;
        uint64_t lastUse = 0;
    };
    static std::vector<Entry>& Fonts();
};

}  // namespace engine
