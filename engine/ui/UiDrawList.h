#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Image;
class Text;
class World;
struct UiRect;

// A texture the draw list can point quads at; id 0 is "none".
struct UiTextureRef {
    unsigned id = 0;
    int width = 0;
    int height = 0;
    // Room baked around a text line for its outline, pixels on every side.
    int pad = 0;
};

// Where the draw list gets its textures: the GL pass uploads them, tests hand out numbers.
class UiTextureSource {
public:
    virtual ~UiTextureSource() = default;
    // id 0 when the sprite cannot be had. `side` is the larger side, in window pixels, it is drawn
    // at unscaled: a source may keep it no finer than that.
    virtual UiTextureRef Sprite(const std::string& path, int side) = 0;
    // A line baked with an outline of this radius (none below half a pixel).
    virtual UiTextureRef TextLine(std::string_view line, bool bold, int pixelSize, float outlinePixels) = 0;
};

enum class UiQuadMode : int32_t {
    COLOUR = 0,  // plain colour; fits in any batch
    SPRITE = 1,  // colour times the texture
    TEXT = 2,    // glyphs in their colour over the baked outline in its colour
    SHADOW = 3,  // the glyphs alone in the colour
};

// What the UI shader reads per vertex. Positions are window pixels (y up) after the element's
// turn; `local` is the unturned offset inside the quad, for corners, fills and clipping.
struct UiVertex {
    glm::vec2 position{0.0f};
    glm::vec2 local{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{0.0f};
    glm::vec4 outline{0.0f};
    glm::vec4 clip{0.0f};  // min.xy, max.xy in window pixels
    float radius = 0.0f;
    float fill = 1.0f;
    int32_t mode = 0;
    int32_t fillMethod = -1;  // none, else the Image's fill method
};

// A run of vertices drawn with one call: consecutive quads on one texture.
struct UiBatch {
    unsigned texture = 0;
    int firstVertex = 0;
    int vertexCount = 0;
};

// Every canvas of a world turned into one vertex stream in draw order (canvases by sort order,
// then the tree depth first), split into batches only where the texture changes. Transparent,
// empty and clipped-away elements add nothing. No GL: the pass that owns it uploads and draws.
// Its buffers are kept between frames, so a steady frame allocates nothing.
class UiDrawList {
public:
    static constexpr int kVerticesPerQuad = 6;
    // A text whose pixel size has held this long (real time) is baked at that size.
    static constexpr double kSettleSeconds = 0.25;
    // No line is baked larger; a text drawn larger is scaled up from this.
    static constexpr int kLargestBake = 512;

    // The pixel size a text line is baked at when it is drawn at `drawn` pixels and stands at
    // `rest` pixels unscaled. At rest, or once settled, its own size (so it stays sharp); while
    // its scale moves (a window's pop, a pulse), the rest size or a step of a half octave above
    // it, so that an animation bakes a few bitmaps instead of one per pixel size it passes.
    static int BakePixelSize(int drawn, int rest, bool settled);

    void Build(World& world, UiTextureSource& textures);
    // After Build: a small label on a dark plate at the top of the window, over everything (the
    // mark of a replay), where the screens keep sky. Its quads come from no graphic.
    void AddMark(std::string_view label, UiTextureSource& textures);

    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<UiBatch>& Batches() const { return batches; }
    // The graphic each quad came from, in draw order (a text adds one per line, and one more for
    // a line's shadow).
    const std::vector<const Graphic*>& QuadSources() const { return sources; }
    glm::vec2 Viewport() const { return viewport; }

private:
    struct Item {
        const Graphic* graphic;
        glm::vec4 clip;
    };
    struct Quad {
        glm::vec2 min{0.0f};
        glm::vec2 size{0.0f};
        glm::vec4 color{0.0f};
        glm::vec4 outline{0.0f};
        float radius = 0.0f;
        float fill = 1.0f;
        UiQuadMode mode = UiQuadMode::COLOUR;
        int fillMethod = -1;
        unsigned texture = 0;
    };

    void Collect(const GameObject& object, glm::vec4 clip);
    void AddImage(const Image& image, const UiRect& pixels, float canvasScale, UiTextureSource& textures);
    void AddText(const Text& text, const UiRect& pixels, float pixelsPerUnit, float canvasScale,
                 UiTextureSource& textures);
    // Whether `text` has been drawn at `pixelSize` for kSettleSeconds (noted for the next frame).
    bool Settled(const Text& text, int pixelSize);
    void AddQuad(const Quad& quad, const Graphic* source);

    glm::vec2 viewport{0.0f};
    // The element being added: its turn (cos, sin, shift) and clip.
    glm::vec4 turn{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec4 clip{0.0f};
    std::vector<Canvas*> found;
    std::vector<const Canvas*> canvases;
    std::vector<Item> items;
    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;
    std::vector<const Graphic*> sources;
    // Each text's pixel size and since when it has held it, for the texts of the last frame.
    struct HeldSize {
        int pixelSize = 0;
        double since = 0.0;
    };
    std::unordered_map<const Text*, HeldSize> heldSizes;
    std::unordered_map<const Text*, HeldSize> nextHeldSizes;
    double now = 0.0;
};

}  // namespace engine
