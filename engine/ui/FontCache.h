#pragma once

#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The UI's face (a bold rounded one with Cyrillic, regular and bold cuts) opened per pixel size.
// The face is looked up among the Debian font packages the game depends on, the first installed
// one winning, with DejaVu Sans as the fallback. Works without a window: SDL_ttf only rasterises
// to memory. Each open size holds its own glyph cache, so only the sizes used last stay open: a
// text that is scaled on screen would otherwise leave a face behind for every size it passed.
class FontCache {
public:
    // Sizes kept open at once; the least recently used one is closed to open another.
    static constexpr size_t kOpenSizes = 24;

    // Null (with a logged error) when no candidate font can be opened. The font stays valid
    // until kOpenSizes other sizes have been asked for, so use it before asking for more.
    static TTF_Font* Get(bool bold, int pixelSize);
    // The file the face of this weight comes from; empty when none is installed.
    static const std::string& FacePath(bool bold);
    // Sizes open now, for tests and benchmarks.
    static size_t OpenCount();

private:
    struct Entry {
        bool bold = false;
        int pixelSize = 0;
        TTF_Font* font = nullptr;
        uint64_t lastUse = 0;
    };
    static std::vector<Entry>& Fonts();
};

}  // namespace engine
